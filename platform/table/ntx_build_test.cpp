// The tree writer's shape: every tree it writes, for many page geometries and
// entry counts, keeps the balance and fill rules and gives its entries back
// in order.
#include "platform/table/ntx_build.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/table/ntx_format.h"
#include "platform/table/ntx_walk.h"

namespace plat {
namespace {

// Entry i: key = i as 4 big-endian bytes, record i + 1.
class CountingEntries : public NtxEntries {
 public:
  // Keys are stored big-endian, so byte order sorts like i: i = 258 gives 00 00 01 02.
  explicit CountingEntries(std::size_t n) : keys_(n * 4) {
    for (std::size_t i = 0; i < n; ++i)
      for (int b = 0; b < 4; ++b) keys_[i * 4 + b] = static_cast<std::uint8_t>(i >> (8 * (3 - b)));
  }
  // The count comes from the buffer size, four bytes per entry, so it cannot disagree with the
  // keys.
  std::size_t count() const override { return keys_.size() / 4; }
  const std::uint8_t* key(std::size_t i) const override { return keys_.data() + i * 4; }
  // Record numbers run 1..n, the range the check accepts for recordCount = n.
  std::uint32_t recNo(std::size_t i) const override { return static_cast<std::uint32_t>(i + 1); }

 private:
  std::vector<std::uint8_t> keys_;
};

class MemorySink : public NtxPageSink {
 public:
  explicit MemorySink(std::vector<std::uint8_t>& out) : out_(out) {}
  // Pages are appended in the order written. The vector starts with one 1024-byte block, so the
  // first tree page lands at offset 1024.
  void writePage(const std::uint8_t* page) override { out_.insert(out_.end(), page, page + kNtxPageSize); }

 private:
  std::vector<std::uint8_t>& out_;
};

// Builds a whole file (header + tree) with a 4-byte key and forced geometry.
std::vector<std::uint8_t> buildFile(std::size_t n, int maxItems, int halfPage) {
  // The leading block is the header, filled in afterwards once the root offset is known.
  std::vector<std::uint8_t> file(kNtxPageSize);
  MemorySink sink(file);
  CountingEntries entries(n);
  NtxTreeGeometry g{4, maxItems, halfPage};
  std::uint32_t root = ntxWriteTree(entries, g, sink);
  NtxHeader h;
  h.root = root;
  h.keySize = 4;
  // Key size 4 plus 8 bytes for the child and the record number.
  h.itemSize = 12;
  h.maxItems = static_cast<std::uint16_t>(maxItems);
  h.halfPage = static_cast<std::uint16_t>(halfPage);
  h.expression = "K";
  encodeNtxHeader(h, file);
  return file;
}

void expectSound(std::size_t n, int m, int h) {
  SCOPED_TRACE("n=" + std::to_string(n) + " max=" + std::to_string(m) + " half=" + std::to_string(h));
  std::vector<std::uint8_t> file = buildFile(n, m, h);
  NtxMemoryBytes bytes(file.data(), file.size());
  NtxCheckOptions o;
  o.recordCount = static_cast<std::uint32_t>(n);
  NtxCheckReport r;
  ASSERT_NO_THROW(r = ntxCheck(bytes, "T.NTX", o));
  EXPECT_EQ(r.keys, n);
  // One header page plus exactly the pages that ntxTreePageCount predicts.
  EXPECT_EQ(file.size(), (ntxTreePageCount(n, m, h) + 1) * kNtxPageSize);
  EXPECT_EQ(r.pages, ntxTreePageCount(n, m, h));
  // Least height: the tree is no deeper than the entries need.
  std::uint64_t capacity = m;
  int depth = 1;
  while (capacity < n) {
    capacity = (capacity + 1) * (m + 1) - 1;
    ++depth;
  }
  EXPECT_EQ(r.depth, depth);
}

TEST(NtxTreeShape, EveryCountKeepsTheRulesForSmallPages) {
  // Pairs are {max, half}. Counts up to 700 cross several heights for every pair.
  const std::pair<int, int> geometries[] = {{2, 1}, {3, 1}, {4, 1}, {4, 2}, {5, 2}, {7, 3}, {7, 1}, {8, 4}};
  for (auto [m, h] : geometries)
    for (std::size_t n = 0; n <= 700; ++n) expectSound(n, m, h);
}

TEST(NtxTreeShape, RealPageSizesAndLargerCounts) {
  const std::pair<int, int> geometries[] = {{50, 25}, {33, 16}, {55, 27}, {40, 20}, {19, 9}, {2, 1}};
  // With max 50, 50 fills one leaf, 2600 = 51^2 - 1 fills two levels, and 132651 = 51^3 is the
  // first count needing four levels; the neighbours test each side of the boundary.
  const std::size_t counts[] = {0, 1, 2, 50, 51, 52, 101, 2600, 2601, 2602, 5000, 132651, 132652};
  for (auto [m, h] : geometries)
    for (std::size_t n : counts) expectSound(n, m, h);
}

TEST(NtxTreeShape, EmptyIndexIsTwoPagesWithAFreshOffsetTable) {
  std::vector<std::uint8_t> file = buildFile(0, 50, 25);
  ASSERT_EQ(file.size(), 2048u);
  const std::uint8_t* root = file.data() + 1024;
  EXPECT_EQ(root[0] | root[1] << 8, 0);
  // Entry i sits at 2 + 2 * 51 + 12 * i = 104 + 12i for max 50 and item size 12.
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(root[2 + 2 * i] | root[3 + 2 * i] << 8, 104 + 12 * i) << i;
  for (std::size_t i = 104; i < 1024; ++i) EXPECT_EQ(root[i], 0) << i;
}

}  // namespace
}  // namespace plat
