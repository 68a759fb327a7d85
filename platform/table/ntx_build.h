// Bottom-up construction of an NTX B-tree from sorted entries.
//
// Invariants of every tree written here (what other programs rely on when they
// go on updating the file):
//   1. all leaves are at the same depth;
//   2. every non-root page holds between half and max keys; the root holds
//      1..max keys, or 0 when the index is empty;
//   3. an in-order walk (child i before item i, the extra item's child last)
//      gives the entries in the order they were passed;
//   4. every item, interior or leaf, is one real entry; each entry appears once.
//
// Shape: the tree has the least height that can hold the entries. A page of
// height H > 1 gets the fewest keys that leave each of its children no more
// than a full subtree of height H-1 (at least half, or 1 for the root), and
// the entries are spread evenly over the children. That choice keeps every
// child at or above the minimum fill (see ntx_build.cpp).
//
// Pages come out in post-order, children before their parent, so each page is
// written exactly once, in file order from offset 1024; the root is the last
// page. The header is not written here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

struct NtxTreeGeometry {
  int keySize = 0;
  int maxItems = 0;
  int halfPage = 0;
};

// The sorted entries: entry i's key bytes (keySize of them) and record number.
class NtxEntries {
 public:
  virtual ~NtxEntries() = default;
  virtual std::size_t count() const = 0;
  virtual const std::uint8_t* key(std::size_t i) const = 0;
  virtual std::uint32_t recNo(std::size_t i) const = 0;
};

class NtxPageSink {
 public:
  virtual ~NtxPageSink() = default;
  virtual void writePage(const std::uint8_t* page) = 0;  // kNtxPageSize bytes
};

// Pages the tree for `count` entries takes (1 for an empty index).
std::uint64_t ntxTreePageCount(std::uint64_t count, int maxItems, int halfPage);

// Writes the tree; returns the root page's offset. Unsupported when the file
// would pass the 4 GiB that 32-bit page offsets can address.
std::uint32_t ntxWriteTree(const NtxEntries& entries, const NtxTreeGeometry& geometry, NtxPageSink& sink);

}  // namespace plat
