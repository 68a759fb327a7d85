// The keys of a rebuild, held flat and sorted once.
//
// Keys are evaluated once per record into one contiguous buffer (entry i's
// key at i * keySize). Sorting never calls the collation per comparison: the
// keys are turned, in place, into their collation ranks (one byte per key
// byte: a code page's weights are 256 distinct values, so the ranks are a
// permutation of the bytes and can be turned back), so that two keys compare
// with memcmp. Eight rank bytes at a time ride along with the entry number as
// two integers: the entries are sorted by the first eight, then each run that
// ties on them by the next eight, and so on, so that a comparison never reads
// the key buffer. Each such sort spreads its entries into buckets by one byte
// at a time, in place, and compares only within short runs. Keys already in
// order are left as they come. After the sort
// the keys are turned back into their own bytes. Equal keys keep ascending
// entry order.
//
// Memory of a sort of n keys of k bytes: the keys (n * k), 12 bytes per entry
// for the sorted order, nothing else that grows with n. A table whose entries
// come in record order 1, 2, 3, ... (every rebuild) stores no record numbers.
// Neither buffer is cleared when it is made (scratch_memory.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/table/codepage.h"
#include "platform/table/ntx_build.h"
#include "platform/table/scratch_memory.h"

namespace plat {

class NtxKeyTable {
 public:
  explicit NtxKeyTable(int keySize) : keySize_(static_cast<std::size_t>(keySize)) {}

  void reserve(std::size_t count);
  // Room for one more key of record `recNo`; the caller fills keySize bytes.
  std::uint8_t* append(std::uint32_t recNo);
  // Room for the keys of records 1 to `count` at once, in record order, for
  // the caller to fill (key(i) is record i + 1's); only on an empty table.
  void resizeInRecordOrder(std::size_t count);

  std::size_t count() const { return count_; }
  std::size_t keySize() const { return keySize_; }
  std::uint8_t* key(std::size_t i) { return keys_.data() + i * keySize_; }
  const std::uint8_t* key(std::size_t i) const { return keys_.data() + i * keySize_; }
  std::uint32_t recNo(std::size_t i) const {
    return recNos_.empty() ? static_cast<std::uint32_t>(i + 1) : recNos_[i];
  }
  // The bytes held for the keys and record numbers.
  std::size_t memoryBytes() const { return keys_.size() + recNos_.capacity() * sizeof(std::uint32_t); }

 private:
  void grow(std::size_t count);

  std::size_t keySize_;
  ScratchBuffer keys_;  // not cleared: every key is written before it is read
  std::size_t count_ = 0;
  std::size_t capacity_ = 0;
  std::vector<std::uint32_t> recNos_;  // empty while entry i is record i + 1
};

// One entry of the sorted order: the key's first eight rank bytes as two
// big-endian words (what most comparisons need) and the entry's index.
struct NtxSortItem {
  std::uint32_t high;
  std::uint32_t low;
  std::uint32_t index;
};

// Entry indexes in key order.
class NtxOrder {
 public:
  NtxOrder() = default;
  NtxOrder(ScratchBuffer items, std::size_t count) : items_(std::move(items)), count_(count) {}
  std::size_t size() const { return count_; }
  std::uint32_t operator[](std::size_t i) const { return item(i).index; }
  std::size_t memoryBytes() const { return items_.size(); }

 private:
  const NtxSortItem& item(std::size_t i) const { return reinterpret_cast<const NtxSortItem*>(items_.data())[i]; }

  ScratchBuffer items_;  // count_ NtxSortItems
  std::size_t count_ = 0;
};

// Entry indexes of `keys` in key order: by collation ranks of `page` when
// `collate` (character keys), else by bytes; then by entry (the table's entries
// are appended in record order). With `unique`, only the first entry of each
// key value stays. The keys are changed while this runs and are as they were
// when it returns (also when it throws).
NtxOrder ntxSortKeys(NtxKeyTable& keys, bool collate, CodePage page, bool unique);

// The sorted entries as the tree writer reads them.
class NtxSortedEntries : public NtxEntries {
 public:
  NtxSortedEntries(const NtxKeyTable& keys, const NtxOrder& order) : keys_(keys), order_(order) {}
  std::size_t count() const override { return order_.size(); }
  const std::uint8_t* key(std::size_t i) const override { return keys_.key(order_[i]); }
  std::uint32_t recNo(std::size_t i) const override { return keys_.recNo(order_[i]); }

 private:
  const NtxKeyTable& keys_;
  const NtxOrder& order_;
};

}  // namespace plat
