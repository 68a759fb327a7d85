// The key sort against the order's plain definition: for every code page, key
// sizes on both sides of the eight-byte prefix and keys that share long
// prefixes or repeat, the entries come out by compareUnder (or by bytes), equal
// keys by entry, and the keys are left as they were.
#include "platform/table/ntx_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace plat {
namespace {

// Keys from a few bytes, so that many share prefixes and many repeat: the
// Croatian letters of both pages, their 7-bit forms, blanks, digits, and
// bytes whose weights differ most from their values.
std::vector<std::string> makeKeys(std::size_t n, std::size_t size, unsigned seed) {
  static const std::string pool =
      std::string("AaBbCcZz  09") + "\xAC\x9F\x8F\x86\xD1\xD0\xE6\xE7\xA6\xA7" + "@`[{\\|]}^~" + "\x7F\x80\xFF\x01";
  std::mt19937 rng(seed);
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && rng() % 4 == 0) {
      keys.push_back(keys[rng() % i]);  // a repeat
      continue;
    }
    std::string k(size, ' ');
    std::size_t shared = i > 0 && rng() % 2 ? rng() % (size + 1) : 0;  // a common start with an earlier key
    if (shared) k.replace(0, shared, keys[rng() % i].substr(0, shared));
    for (std::size_t b = shared; b < size; ++b) k[b] = pool[rng() % pool.size()];
    keys.push_back(k);
  }
  return keys;
}

// The same, each key but a few beginning with one of three starts of five
// bytes (names of a few firms), so that runs stay long well past the first bytes.
std::vector<std::string> makeKeysWithCommonStarts(std::size_t n, std::size_t size, unsigned seed) {
  std::vector<std::string> keys = makeKeys(n, size, seed);
  static const char* starts[] = {"Zz\xAC\x9F ", "Zz\xAC\x9F\x30", "aA@\xFF\x01"};
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (i % 50 != 0) keys[i].replace(0, std::min<std::size_t>(5, size), starts[i % 3], std::min<std::size_t>(5, size));
  return keys;
}

std::vector<std::uint32_t> expectedOrder(const std::vector<std::string>& keys, bool collate, CodePage page,
                                         bool unique) {
  std::vector<std::uint32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0u);
  auto compare = [&](const std::string& a, const std::string& b) {
    return collate ? compareUnder(page, a, b) : compareUnder(CodePage::EN, a, b);
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return compare(keys[a], keys[b]) < 0; });
  if (!unique) return order;
  std::vector<std::uint32_t> kept;
  for (std::uint32_t i : order)
    if (kept.empty() || compare(keys[kept.back()], keys[i]) != 0) kept.push_back(i);
  return kept;
}

TEST(NtxSortKeys, EntriesComeInCollationOrderThenEntryOrderAndTheKeysStayAsTheyWere) {
  // 600 keys spread into buckets one byte deep; 20,000 with common starts fill
  // buckets several bytes deep before the runs are short enough to be compared.
  for (CodePage page : {CodePage::EN, CodePage::HR852, CodePage::HR437})
    for (bool collate : {true, false})
      for (std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{9}, std::size_t{16},
                               std::size_t{17}, std::size_t{24}, std::size_t{40}, std::size_t{41}})
        for (bool unique : {false, true})
          for (std::size_t count : {std::size_t{600}, std::size_t{20000}}) {
          if (count > 600 && size != 9 && size != 41) continue;
          SCOPED_TRACE(std::string(codePageName(page)) + (collate ? " collated" : " bytes") + " size " +
                       std::to_string(size) + (unique ? " unique" : "") + " count " + std::to_string(count));
          const unsigned seed = static_cast<unsigned>(size * 7 + unique);
          std::vector<std::string> keys =
              count > 600 ? makeKeysWithCommonStarts(count, size, seed) : makeKeys(count, size, seed);
          NtxKeyTable table(static_cast<int>(size));
          for (std::size_t i = 0; i < keys.size(); ++i)
            std::memcpy(table.append(static_cast<std::uint32_t>(i + 1)), keys[i].data(), size);

          NtxOrder order = ntxSortKeys(table, collate, page, unique);

          std::vector<std::uint32_t> got;
          for (std::size_t i = 0; i < order.size(); ++i) got.push_back(order[i]);
          EXPECT_EQ(got, expectedOrder(keys, collate, page, unique));
          for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(table.key(i)), size), keys[i]) << i;
            ASSERT_EQ(table.recNo(i), i + 1);
          }
        }
}

// Keys that come in order (one blank field in every record, numbers counted
// up, or one repeated key) keep it, ties in entry order, also under unique.
TEST(NtxSortKeys, KeysAlreadyInOrderStayInEntryOrder) {
  for (bool unique : {false, true}) {
    NtxKeyTable blanks(13), counted(6);
    for (std::uint32_t r = 1; r <= 5000; ++r) {
      std::memset(blanks.append(r), ' ', 13);
      std::string number = std::to_string(100000 + r);
      std::memcpy(counted.append(r), number.data(), 6);
    }
    NtxOrder blankOrder = ntxSortKeys(blanks, true, CodePage::HR852, unique);
    ASSERT_EQ(blankOrder.size(), unique ? 1u : 5000u);
    for (std::size_t i = 0; i < blankOrder.size(); ++i) ASSERT_EQ(blankOrder[i], i);
    NtxOrder countedOrder = ntxSortKeys(counted, true, CodePage::HR437, unique);
    ASSERT_EQ(countedOrder.size(), 5000u);
    for (std::size_t i = 0; i < countedOrder.size(); ++i) ASSERT_EQ(countedOrder[i], i);
  }
}

TEST(NtxSortKeys, EmptyAndSingleKeyTables) {
  NtxKeyTable none(10);
  EXPECT_EQ(ntxSortKeys(none, true, CodePage::HR852, false).size(), 0u);
  NtxKeyTable one(2);
  std::memcpy(one.append(1), "\x9F" "A", 2);
  NtxOrder order = ntxSortKeys(one, true, CodePage::HR852, true);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], 0u);
  EXPECT_EQ(std::memcmp(one.key(0), "\x9F" "A", 2), 0);
}

// Record numbers given out of order are kept with their keys; numbers that run
// 1, 2, 3, ... cost no storage and read back the same.
TEST(NtxKeyTable, RecordNumbersOutOfOrderAreKept) {
  NtxKeyTable t(1);
  const std::uint32_t recNos[] = {1, 2, 3, 9, 4, 100000};
  for (std::uint32_t r : recNos) *t.append(r) = static_cast<std::uint8_t>('a' + r % 26);
  ASSERT_EQ(t.count(), std::size(recNos));
  for (std::size_t i = 0; i < t.count(); ++i) {
    EXPECT_EQ(t.recNo(i), recNos[i]);
    EXPECT_EQ(*t.key(i), static_cast<std::uint8_t>('a' + recNos[i] % 26));
  }
}

}  // namespace
}  // namespace plat
