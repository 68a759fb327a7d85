#include "platform/table/ntx_sort.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plat {

namespace {

// Dense ranks of the page's byte weights: same order, one byte each.
std::array<std::uint8_t, 256> rankTable(CodePage page) {
  std::array<std::uint16_t, 256> weight{};
  for (int b = 0; b < 256; ++b) weight[b] = collationWeight(page, static_cast<std::uint8_t>(b));
  std::array<std::uint16_t, 256> distinct = weight;
  std::sort(distinct.begin(), distinct.end());
  auto end = std::unique(distinct.begin(), distinct.end());
  std::array<std::uint8_t, 256> rank{};
  for (int b = 0; b < 256; ++b)
    rank[b] =
        static_cast<std::uint8_t>(std::lower_bound(distinct.begin(), end, weight[b]) - distinct.begin());
  return rank;
}

struct Item {
  std::uint64_t prefix;
  std::uint32_t index;
};

}  // namespace

std::vector<std::uint32_t> ntxSortKeys(const NtxKeyTable& keys, bool collate, CodePage page, bool unique) {
  const std::size_t n = keys.count();
  const std::size_t ks = keys.keySize();
  const std::uint8_t* base = n ? keys.key(0) : nullptr;

  std::vector<std::uint8_t> ranked;
  if (collate && page != CodePage::EN && n) {
    std::array<std::uint8_t, 256> rank = rankTable(page);
    ranked.resize(n * ks);
    for (std::size_t i = 0; i < n * ks; ++i) ranked[i] = rank[base[i]];
    base = ranked.data();
  }

  std::vector<Item> items(n);
  const std::size_t head = std::min<std::size_t>(8, ks);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* k = base + i * ks;
    std::uint64_t p = 0;
    for (std::size_t j = 0; j < 8; ++j) p = (p << 8) | (j < head ? k[j] : 0);
    items[i] = Item{p, static_cast<std::uint32_t>(i)};
  }
  const std::size_t tail = ks > 8 ? ks - 8 : 0;
  auto sameKey = [&](const Item& a, const Item& b) {
    return a.prefix == b.prefix &&
           (tail == 0 || std::memcmp(base + a.index * ks + 8, base + b.index * ks + 8, tail) == 0);
  };
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (tail) {
      int c = std::memcmp(base + a.index * ks + 8, base + b.index * ks + 8, tail);
      if (c != 0) return c < 0;
    }
    return a.index < b.index;
  });

  std::vector<std::uint32_t> order;
  order.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (unique && i > 0 && sameKey(items[i - 1], items[i])) continue;
    order.push_back(items[i].index);
  }
  return order;
}

}  // namespace plat
