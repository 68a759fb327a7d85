// Why the even spread keeps the fill rules (m = max items, h = half page <= m/2,
// C(j) = (m+1)^j - 1 the most entries a subtree of height j holds, L(j) =
// (h+1)^j - 1 the fewest a non-root one may hold):
//   - a page of height H over n entries takes k = max(kmin, h) keys (1 for the
//     root), kmin = ceil((n+1) / (C(H-1)+1)) - 1, so no child exceeds C(H-1);
//   - with k = h, a non-root n >= L(H) leaves (n-h)/(h+1) >= L(H-1) per child;
//     with k = kmin, minimality gives n >= kmin * (C(H-1)+1), and spreading
//     n - k over k + 1 children leaves each at least L(H-1) because m >= 2h;
//   - the root's height is the least with C(H) >= n, so with H > 1 the root
//     has n > C(H-1) and its children fall in the same bounds.
// The unit tests check every page of every tree for small m, h and many n.
#include "platform/table/ntx_build.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/error.h"
#include "platform/table/ntx_format.h"

namespace plat {

namespace {

constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max() / 4;

// Most entries a subtree of `height` holds, saturating.
std::uint64_t capacity(int height, std::uint64_t m) {
  std::uint64_t c = 1;
  for (int i = 0; i < height; ++i) {
    if (c > kHuge / (m + 1)) return kHuge;
    c *= m + 1;
  }
  return c - 1;
}

int heightFor(std::uint64_t n, std::uint64_t m) {
  int h = 1;
  while (capacity(h, m) < n) ++h;
  return h;
}

struct Split {
  std::uint64_t keys;   // keys of this page
  std::uint64_t base;   // entries of each child ...
  std::uint64_t extra;  // ... plus one for the first `extra` children
};

Split split(std::uint64_t n, int height, bool root, std::uint64_t m, std::uint64_t h) {
  std::uint64_t childCap = capacity(height - 1, m);
  std::uint64_t kmin = (n + 1 + childCap) / (childCap + 1) - 1;  // ceil((n+1)/(cap+1)) - 1
  std::uint64_t k = std::max(kmin, root ? std::uint64_t{1} : h);
  std::uint64_t rest = n - k;
  return Split{k, rest / (k + 1), rest % (k + 1)};
}

std::uint64_t pagesOf(std::uint64_t n, int height, bool root, std::uint64_t m, std::uint64_t h) {
  if (height == 1) return 1;
  Split s = split(n, height, root, m, h);
  std::uint64_t pages = 1;
  if (s.extra) pages += s.extra * pagesOf(s.base + 1, height - 1, false, m, h);
  pages += (s.keys + 1 - s.extra) * pagesOf(s.base, height - 1, false, m, h);
  return pages;
}

class TreeWriter {
 public:
  TreeWriter(const NtxEntries& e, const NtxTreeGeometry& g, NtxPageSink& sink)
      : e_(e),
        g_(g),
        sink_(sink),
        itemSize_(static_cast<std::size_t>(g.keySize) + 8),
        slotBase_(2 + 2 * (static_cast<std::size_t>(g.maxItems) + 1)) {}

  std::uint32_t run() {
    std::uint64_t n = e_.count();
    std::uint64_t m = static_cast<std::uint64_t>(g_.maxItems);
    std::uint64_t pages = ntxTreePageCount(n, g_.maxItems, g_.halfPage);
    if ((pages + 1) * kNtxPageSize > 0xFFFFFFFFull)
      raise(ErrorKind::Unsupported, "index of " + std::to_string(n) + " keys would exceed 4 GiB",
            "build index");
    if (n == 0) return leaf(0, 0);
    return build(0, n, heightFor(n, m), true);
  }

 private:
  // Starts a fresh page: zeros, key count, the offset table of a new page.
  void startPage(std::uint64_t keys) {
    page_.fill(0);
    MutableBytes p(page_);
    putLe16(p, 0, static_cast<std::uint16_t>(keys));
    for (int i = 0; i <= g_.maxItems; ++i)
      putLe16(p, 2 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(slotBase_ + i * itemSize_));
  }

  void putItem(std::uint64_t i, std::uint32_t child, std::uint64_t entry) {
    MutableBytes p(page_);
    std::size_t at = slotBase_ + i * itemSize_;
    putLe32(p, at, child);
    putLe32(p, at + 4, e_.recNo(entry));
    std::memcpy(page_.data() + at + 8, e_.key(entry), static_cast<std::size_t>(g_.keySize));
  }

  std::uint32_t emit() {
    sink_.writePage(page_.data());
    ++written_;
    return static_cast<std::uint32_t>(written_ * kNtxPageSize);
  }

  std::uint32_t leaf(std::uint64_t lo, std::uint64_t n) {
    startPage(n);
    for (std::uint64_t i = 0; i < n; ++i) putItem(i, 0, lo + i);
    return emit();  // the extra item keeps child 0
  }

  std::uint32_t build(std::uint64_t lo, std::uint64_t n, int height, bool root) {
    if (height == 1) return leaf(lo, n);
    Split s = split(n, height, root, static_cast<std::uint64_t>(g_.maxItems),
                    static_cast<std::uint64_t>(g_.halfPage));
    std::vector<std::uint32_t> children(s.keys + 1);
    std::vector<std::uint64_t> separators(s.keys);
    std::uint64_t pos = lo;
    for (std::uint64_t c = 0; c <= s.keys; ++c) {
      std::uint64_t size = s.base + (c < s.extra ? 1 : 0);
      children[c] = build(pos, size, height - 1, false);
      pos += size;
      if (c < s.keys) separators[c] = pos++;
    }
    startPage(s.keys);
    for (std::uint64_t i = 0; i < s.keys; ++i) putItem(i, children[i], separators[i]);
    putLe32(MutableBytes(page_), slotBase_ + s.keys * itemSize_, children[s.keys]);
    return emit();
  }

  const NtxEntries& e_;
  NtxTreeGeometry g_;
  NtxPageSink& sink_;
  std::size_t itemSize_;
  std::size_t slotBase_;
  std::array<std::uint8_t, kNtxPageSize> page_{};
  std::uint64_t written_ = 0;
};

}  // namespace

std::uint64_t ntxTreePageCount(std::uint64_t count, int maxItems, int halfPage) {
  if (count == 0) return 1;
  std::uint64_t m = static_cast<std::uint64_t>(maxItems);
  return pagesOf(count, heightFor(count, m), true, m, static_cast<std::uint64_t>(halfPage));
}

std::uint32_t ntxWriteTree(const NtxEntries& entries, const NtxTreeGeometry& geometry, NtxPageSink& sink) {
  if (!ntxGeometryConsistent(geometry.keySize, geometry.maxItems, geometry.halfPage))
    raise(ErrorKind::InvalidArgument, "inconsistent index page geometry", "build index");
  return TreeWriter(entries, geometry, sink).run();
}

}  // namespace plat
