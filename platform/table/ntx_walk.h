// Reading a whole NTX tree: the in-order walk and the integrity check that the
// dump and check tools, the tests and the fuzz target use.
//
// The walk is iterative and cycle-safe: every page may be reached once only (a
// second reference, which a cycle makes, is an error), a page reference must be
// a page boundary inside the file, and the tree may be at most
// kNtxMaxTreeDepth levels deep. Any fault is a Corruption error naming the file
// and the byte offset. Success means nothing wrong was detected.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/table/codepage.h"
#include "platform/table/ntx_format.h"

namespace plat {

inline constexpr int kNtxMaxTreeDepth = 64;

// Random read access to the file's bytes.
class NtxBytes {
 public:
  virtual ~NtxBytes() = default;
  virtual std::uint64_t size() const = 0;
  // Fills `out` from `offset`; returns the bytes read (fewer only at the end).
  virtual std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const = 0;
};

class NtxMemoryBytes : public NtxBytes {
 public:
  NtxMemoryBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Reads and checks page 0.
NtxHeader ntxReadHeader(const NtxBytes& bytes, const std::string& file);

struct NtxVisit {
  const std::uint8_t* key;  // header.keySize bytes
  std::uint32_t recNo;
  std::uint64_t pageOffset;
  int depth;  // 1 = root
};

// Calls `visit` for every entry in key order. Checks the structure only:
// page bounds, offsets, pointers, reach-once, depth; not the order or balance.
void ntxWalk(const NtxBytes& bytes, const NtxHeader& header, const std::string& file,
             const std::function<void(const NtxVisit&)>& visit);

// The page visitor of the dump tool: every page in tree pre-order.
struct NtxPageVisit {
  std::uint64_t offset;
  int depth;
  const NtxPageView* view;
};
void ntxWalkPages(const NtxBytes& bytes, const NtxHeader& header, const std::string& file,
                  const std::function<void(const NtxPageVisit&)>& visit);

struct NtxCheckOptions {
  // Order of character keys: the code page's collation; nullopt compares bytes
  // (numeric, date and logical keys always compare by bytes).
  std::optional<CodePage> collation;
  // Record count of the table, when known: every record 1..count must appear
  // exactly once (a unique index: at most once).
  std::optional<std::uint32_t> recordCount;
  // Require the balance a fresh build keeps: non-root pages hold half..max keys.
  bool strictFill = true;
};

struct NtxCheckReport {
  std::uint64_t keys = 0;
  std::uint64_t pages = 0;
  int depth = 0;
};

// Walk plus: keys in order (equal keys by ascending record number), leaves all
// at one depth, fill rules, record numbers in range and each present once.
NtxCheckReport ntxCheck(const NtxBytes& bytes, const std::string& file, const NtxCheckOptions& options);

}  // namespace plat
