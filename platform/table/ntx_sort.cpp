#include "platform/table/ntx_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace plat {

void NtxKeyTable::reserve(std::size_t count) {
  if (count > capacity_) grow(count);
}

std::uint8_t* NtxKeyTable::append(std::uint32_t recNo) {
  if (count_ == capacity_) grow(std::max<std::size_t>(16, capacity_ * 2));
  if (recNos_.empty() && recNo != count_ + 1) {
    // Entries out of record order: from now on each keeps its number.
    recNos_.reserve(capacity_);
    for (std::size_t i = 0; i < count_; ++i) recNos_.push_back(static_cast<std::uint32_t>(i + 1));
  }
  if (!recNos_.empty()) recNos_.push_back(recNo);
  return keys_.data() + count_++ * keySize_;
}

void NtxKeyTable::resizeInRecordOrder(std::size_t count) {
  if (count > capacity_) grow(count);
  count_ = count;
}

void NtxKeyTable::grow(std::size_t count) {
  ScratchBuffer more(count * keySize_);
  if (count_) std::memcpy(more.data(), keys_.data(), count_ * keySize_);
  keys_ = std::move(more);
  capacity_ = count;
  if (!recNos_.empty()) recNos_.reserve(count);
}

namespace {

using Map = std::array<std::uint8_t, 256>;

// Dense ranks of the page's byte weights: same order, one byte each.
Map rankTable(CodePage page) {
  std::array<std::uint16_t, 256> weight{};
  for (int b = 0; b < 256; ++b) weight[b] = collationWeight(page, static_cast<std::uint8_t>(b));
  std::array<std::uint16_t, 256> distinct = weight;
  std::sort(distinct.begin(), distinct.end());
  auto end = std::unique(distinct.begin(), distinct.end());
  Map rank{};
  for (int b = 0; b < 256; ++b)
    rank[b] = static_cast<std::uint8_t>(std::lower_bound(distinct.begin(), end, weight[b]) - distinct.begin());
  return rank;
}

bool isPermutation(const Map& m, Map& inverse) {
  std::array<bool, 256> seen{};
  for (int b = 0; b < 256; ++b) {
    if (seen[m[b]]) return false;
    seen[m[b]] = true;
    inverse[m[b]] = static_cast<std::uint8_t>(b);
  }
  return true;
}

void mapBytes(std::uint8_t* p, std::size_t n, const Map& m) {
  for (std::size_t i = 0; i < n; ++i) p[i] = m[p[i]];
}

// Turns the keys into ranks for the sort and back into their bytes after it,
// also when the sort is left by an exception.
class RankedInPlace {
 public:
  RankedInPlace(std::uint8_t* keys, std::size_t bytes, const Map& rank, Map inverse)
      : keys_(keys), bytes_(bytes), inverse_(inverse) {
    mapBytes(keys_, bytes_, rank);
  }
  ~RankedInPlace() { mapBytes(keys_, bytes_, inverse_); }
  RankedInPlace(const RankedInPlace&) = delete;
  RankedInPlace& operator=(const RankedInPlace&) = delete;

 private:
  std::uint8_t* keys_;
  std::size_t bytes_;
  Map inverse_;
};

inline std::uint64_t bigEndian64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

// memcmp's order over `len` bytes, eight at a time, without a library call.
inline int compareBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t len) {
  for (; len >= 8; a += 8, b += 8, len -= 8) {
    std::uint64_t x = bigEndian64(a), y = bigEndian64(b);
    if (x != y) return x < y ? -1 : 1;
  }
  for (; len > 0; ++a, ++b, --len)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

struct ItemBefore {
  bool operator()(const NtxSortItem& a, const NtxSortItem& b) const {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.index < b.index;
  }
};

// Byte `at` (0 the first) of an item's eight bytes.
inline unsigned byteOf(const NtxSortItem& item, unsigned at) {
  return at < 4 ? (item.high >> (24 - 8 * at)) & 0xFF : (item.low >> (56 - 8 * at)) & 0xFF;
}

// Runs this short are sorted by comparisons; longer ones are first spread
// into 256 buckets by their next byte.
constexpr std::size_t kCompareSortBelow = 64;

// Sorts items[0, n), which agree on their first `at` bytes, by their eight
// bytes and then entry: in place, a run at a time by one byte (the buckets
// counted, then each item swapped into its bucket), so that the comparison
// sort only ever sees short runs. A comparison sort of 200,000 names spent
// most of its time on the first bytes, which every comparison re-reads.
void sortByEightBytes(NtxSortItem* items, std::size_t n, unsigned at) {
  if (n < kCompareSortBelow || at == 8) {
    // A long run equal in all eight bytes that met no move on its way here
    // is in entry order already.
    if (!std::is_sorted(items, items + n, ItemBefore())) std::sort(items, items + n, ItemBefore());
    return;
  }
  std::array<std::size_t, 256> count{};
  for (std::size_t i = 0; i < n; ++i) ++count[byteOf(items[i], at)];
  std::array<std::size_t, 257> start{};
  for (unsigned b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
  if (count[byteOf(items[0], at)] == n) {
    sortByEightBytes(items, n, at + 1);  // one bucket: nothing to move at this byte
    return;
  }
  std::array<std::size_t, 256> next{};
  for (unsigned b = 0; b < 256; ++b) next[b] = start[b];
  for (unsigned b = 0; b < 256; ++b) {
    while (next[b] < start[b + 1]) {
      NtxSortItem item = items[next[b]];
      unsigned d = byteOf(item, at);
      while (d != b) {
        std::swap(item, items[next[d]++]);
        d = byteOf(item, at);
      }
      items[next[b]++] = item;
    }
  }
  for (unsigned b = 0; b < 256; ++b)
    if (count[b] > 1) sortByEightBytes(items + start[b], count[b], at + 1);
}

// Sorts items[0, n) whose words hold the key bytes from `depth` on (the
// rest read from `base`): by those eight bytes and the entry first, then each
// run of items whose eight bytes are equal by its next eight, and so on. Keys
// with long common beginnings (names of one firm, blank fields) are settled by
// comparing integers in the items, each key's bytes read once per eight of
// them, never per comparison. Equal keys end in entry order.
void sortByWords(NtxSortItem* items, std::size_t n, const std::uint8_t* base, std::size_t ks, std::size_t depth) {
  sortByEightBytes(items, n, 0);
  const std::size_t next = depth + 8;
  if (next >= ks) return;
  const std::size_t take = std::min<std::size_t>(8, ks - next);
  for (std::size_t a = 0; a < n;) {
    std::size_t b = a + 1;
    while (b < n && items[b].high == items[a].high && items[b].low == items[a].low) ++b;
    if (b - a > 1) {
      for (std::size_t i = a; i < b; ++i) {
        std::uint8_t word[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(word, base + static_cast<std::size_t>(items[i].index) * ks + next, take);
        std::uint64_t p = bigEndian64(word);
        items[i].high = static_cast<std::uint32_t>(p >> 32);
        items[i].low = static_cast<std::uint32_t>(p);
      }
      sortByWords(items + a, b - a, base, ks, next);
    }
    a = b;
  }
}

}  // namespace

NtxOrder ntxSortKeys(NtxKeyTable& keys, bool collate, CodePage page, bool unique) {
  const std::size_t n = keys.count();
  const std::size_t ks = keys.keySize();
  if (n == 0) return NtxOrder();

  // The bytes the comparisons look at: the keys themselves, turned into ranks
  // in place for the time of the sort; a copy only for a page whose weights
  // are not all distinct (none of this engine's pages).
  const std::uint8_t* base = keys.key(0);
  std::unique_ptr<std::uint8_t[]> rankedCopy;
  std::unique_ptr<RankedInPlace> ranked;
  if (collate && page != CodePage::EN) {
    Map rank = rankTable(page), inverse{};
    if (isPermutation(rank, inverse)) {
      ranked = std::make_unique<RankedInPlace>(keys.key(0), n * ks, rank, inverse);
    } else {
      rankedCopy.reset(new std::uint8_t[n * ks]);
      std::memcpy(rankedCopy.get(), base, n * ks);
      mapBytes(rankedCopy.get(), n * ks, rank);
      base = rankedCopy.get();
    }
  }

  ScratchBuffer storage(n * sizeof(NtxSortItem));
  NtxSortItem* items = reinterpret_cast<NtxSortItem*>(storage.data());
  const std::size_t head = std::min<std::size_t>(8, ks);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* k = base + i * ks;
    std::uint8_t first[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(first, k, head);
    std::uint64_t p = bigEndian64(first);
    items[i] = NtxSortItem{static_cast<std::uint32_t>(p >> 32), static_cast<std::uint32_t>(p),
                           static_cast<std::uint32_t>(i)};
  }
  const std::size_t tail = ks > 8 ? ks - 8 : 0;
  auto tailOf = [&](const NtxSortItem& a) { return base + static_cast<std::size_t>(a.index) * ks + 8; };
  auto before = [&](const NtxSortItem& a, const NtxSortItem& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (tail) {
      int c = compareBytes(tailOf(a), tailOf(b), tail);
      if (c != 0) return c < 0;
    }
    return a.index < b.index;
  };
  // Keys that come in order already (a field left blank in every record, a
  // number counted up) need no sort; the look costs one read of the keys and
  // ends at the first key out of order.
  if (!std::is_sorted(items, items + n, before)) sortByWords(items, n, base, ks, 0);

  std::size_t kept = n;
  if (unique) {
    // The items' words no longer hold the first bytes: the keys themselves are compared.
    auto keyOf = [&](const NtxSortItem& a) { return base + static_cast<std::size_t>(a.index) * ks; };
    kept = 1;
    for (std::size_t i = 1; i < n; ++i)
      if (compareBytes(keyOf(items[kept - 1]), keyOf(items[i]), ks) != 0) items[kept++] = items[i];
  }
  return NtxOrder(std::move(storage), kept);
}

}  // namespace plat
