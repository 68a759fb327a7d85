/*
 * Walks an NTX tree iteratively, with no recursion, starting from the header's root pointer. Each
 * page is checked before use: it must be a whole page inside the file, be reached only once, lie
 * within kNtxMaxTreeDepth levels and not mix leaf and interior items. The page is then copied into
 * a heap frame and pushed on a stack. ntxWalk and ntxWalkPages run the same walk with only an
 * entry callback or only a page callback. ntxCheck runs it with both, adds order, fill, leaf-depth
 * and record-number rules, and then follows the free list; every fault goes through raiseCorrupt
 * with the file and a byte offset.
 */
#include "platform/table/ntx_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/error.h"

namespace plat {

namespace {

// The operation name that every walk and check error carries.
const char* const kWalk = "walk index";

// Pages already reached, so that a cycle or a shared page stops the walk.
class PageSet {
 public:
  // One flag per page of the file; every offset passed to add has first passed checkPageRef, so
  // its index always fits.
  explicit PageSet(std::uint64_t fileSize) : seen_(fileSize / kNtxPageSize + 1, false) {}
  // False when the page was reached before.
  bool add(std::uint64_t offset) {
    std::size_t i = static_cast<std::size_t>(offset / kNtxPageSize);
    if (seen_[i]) return false;
    seen_[i] = true;
    return true;
  }

 private:
  std::vector<bool> seen_;
};

void checkPageRef(std::uint64_t ref, std::uint64_t fileSize, const std::string& file, std::uint64_t where,
                  const char* what) {
  // A reference must be a page boundary after the header page, with its whole page inside the
  // file: with pages of size P, a file of 3P bytes admits only P and 2P.
  if (ref < kNtxPageSize || ref % kNtxPageSize != 0 || ref + kNtxPageSize > fileSize)
    raiseCorrupt(file, where, std::string(what) + " " + std::to_string(ref) + " is not a page of the file",
                 kWalk);
}

// One page on the walk's stack, held through unique_ptr so its bytes keep their address while the
// stack vector grows and the view built over them stays valid. next runs from 0 to count, and
// descended records that child(next) has already been entered, so on return item next is emitted
// instead of descending again.
struct Frame {
  std::uint64_t offset = 0;
  int depth = 0;
  std::array<std::uint8_t, kNtxPageSize> bytes{};
  std::optional<NtxPageView> view;
  int next = 0;  // item whose left child comes next
  bool descended = false;
};

using PageFn = std::function<void(const NtxPageVisit&)>;
using EntryFn = std::function<void(const NtxVisit&)>;

void walk(const NtxBytes& bytes, const NtxHeader& h, const std::string& file, const PageFn& onPage,
          const EntryFn& onEntry) {
  const std::uint64_t size = bytes.size();
  PageSet seen(size);
  std::vector<std::unique_ptr<Frame>> stack;

  // Checks and pushes one page. referencedAt is the byte that held the pointer, and errors report
  // it. The page callback runs here, before any child is pushed, which makes the page order
  // pre-order.
  auto enter = [&](std::uint64_t offset, int depth, std::uint64_t referencedAt) {
    checkPageRef(offset, size, file, referencedAt, "page pointer");
    if (depth > kNtxMaxTreeDepth)
      raiseCorrupt(file, referencedAt, "tree deeper than " + std::to_string(kNtxMaxTreeDepth) + " levels",
                   kWalk);
    if (!seen.add(offset))
      raiseCorrupt(file, referencedAt, "page " + std::to_string(offset) + " is reached twice", kWalk);
    auto f = std::make_unique<Frame>();
    f->offset = offset;
    f->depth = depth;
    if (bytes.read(offset, f->bytes.data(), kNtxPageSize) != kNtxPageSize)
      raiseCorrupt(file, offset, "index page is cut short", kWalk);
    f->view.emplace(Bytes(f->bytes), h, offset, file);
    const NtxPageView& v = *f->view;
    // A page is a leaf when child 0 is zero, and child slots 1..count, the last being the
    // rightmost child, must agree with it.
    bool leaf = v.child(0) == 0;
    for (int i = 1; i <= v.count(); ++i)
      if ((v.child(i) == 0) != leaf)
        raiseCorrupt(file, offset + v.slot(i), "page mixes leaf and interior items", kWalk);
    if (onPage) onPage(NtxPageVisit{offset, depth, &v});
    stack.push_back(std::move(f));
  };

  // The root is referenced from header byte 4, so a bad root pointer is reported at that offset.
  enter(h.root, 1, 4);
  // Gives in-order: for a page of two items with children c0, c1, c2 the order is c0's subtree,
  // item 0, c1's subtree, item 1, c2's subtree, and the frame is popped once next passes count.
  while (!stack.empty()) {
    // This refers to the heap Frame, not the vector slot, and the loop continues straight after
    // enter pushes, so the reference is never used after the stack changes.
    Frame& f = *stack.back();
    const NtxPageView& v = *f.view;
    if (f.next > v.count()) {
      stack.pop_back();
      continue;
    }
    if (!f.descended) {
      f.descended = true;
      std::uint32_t child = v.child(f.next);
      if (child != 0) {
        enter(child, f.depth + 1, f.offset + v.slot(f.next));
        continue;
      }
    }
    // next == count is only the rightmost child; there is no item to emit.
    if (f.next < v.count() && onEntry) onEntry(NtxVisit{v.key(f.next), v.recNo(f.next), f.offset, f.depth});
    ++f.next;
    f.descended = false;
  }
}

}  // namespace

// Offsets at or past the end read nothing, and a read that crosses the end is cut to what remains:
// asking 10 bytes at size-4 gives 4.
std::size_t NtxMemoryBytes::read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
  if (offset >= size_) return 0;
  std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
  std::memcpy(out, data_ + offset, n);
  return n;
}

NtxHeader ntxReadHeader(const NtxBytes& bytes, const std::string& file) {
  std::array<std::uint8_t, kNtxPageSize> page{};
  // A header needs a whole page; a shorter file is reported as corrupt at the count of bytes it
  // has.
  std::size_t got = bytes.read(0, page.data(), page.size());
  if (got < page.size())
    raiseCorrupt(file, got,
                 "file of " + std::to_string(bytes.size()) + " bytes is too short for an NTX header",
                 "read index header");
  return decodeNtxHeader(page, bytes.size(), file);
}

void ntxWalk(const NtxBytes& bytes, const NtxHeader& header, const std::string& file,
             const std::function<void(const NtxVisit&)>& visit) {
  walk(bytes, header, file, nullptr, visit);
}

void ntxWalkPages(const NtxBytes& bytes, const NtxHeader& header, const std::string& file,
                  const std::function<void(const NtxPageVisit&)>& visit) {
  walk(bytes, header, file, visit, nullptr);
}

NtxCheckReport ntxCheck(const NtxBytes& bytes, const std::string& file, const NtxCheckOptions& o) {
  NtxHeader h = ntxReadHeader(bytes, file);
  const std::size_t ks = h.keySize;
  NtxCheckReport report;
  int leafDepth = 0;
  bool emptyRoot = false;

  auto onPage = [&](const NtxPageVisit& p) {
    ++report.pages;
    report.depth = std::max(report.depth, p.depth);
    int n = p.view->count();
    if (p.depth == 1) {
      // Only the root may be empty, and then only as a lone leaf, which is the empty tree.
      emptyRoot = n == 0;
      if (n == 0 && p.view->child(0) != 0) raiseCorrupt(file, p.offset, "empty root page has a child", kWalk);
    } else if (n == 0 || (o.strictFill && n < h.halfPage)) {
      raiseCorrupt(
          file, p.offset,
          "page holds " + std::to_string(n) + " keys, fewer than half page " + std::to_string(h.halfPage),
          kWalk);
    }
    if (p.view->child(0) == 0) {
      // Pages arrive in pre-order, so the first leaf met sets the depth that every other leaf must
      // share.
      if (leafDepth == 0) leafDepth = p.depth;
      if (p.depth != leafDepth)
        raiseCorrupt(
            file, p.offset,
            "leaf at depth " + std::to_string(p.depth) + ", other leaves at " + std::to_string(leafDepth),
            kWalk);
    }
  };

  std::vector<std::uint8_t> previous(ks);
  std::uint32_t previousRec = 0;
  bool havePrevious = false;
  std::vector<std::uint32_t> recNos;
  auto compare = [&](const std::uint8_t* a, const std::uint8_t* b) {
    std::string_view x(reinterpret_cast<const char*>(a), ks), y(reinterpret_cast<const char*>(b), ks);
    // Without a collation, keys compare under CodePage::EN.
    if (o.collation) return compareUnder(*o.collation, x, y);
    return compareUnder(CodePage::EN, x, y);
  };
  auto onEntry = [&](const NtxVisit& e) {
    ++report.keys;
    if (e.recNo == 0) raiseCorrupt(file, e.pageOffset, "record number 0", kWalk);
    if (o.recordCount && e.recNo > *o.recordCount)
      raiseCorrupt(file, e.pageOffset,
                   "record number " + std::to_string(e.recNo) + " beyond the table's " +
                       std::to_string(*o.recordCount) + " records",
                   kWalk);
    if (havePrevious) {
      int c = compare(previous.data(), e.key);
      // Equal keys must run in ascending record number, so an equal key whose record is not larger
      // is out of order. In a unique index, any equal pair that passes that test is still a
      // duplicate.
      if (c > 0 || (c == 0 && previousRec >= e.recNo))
        raiseCorrupt(file, e.pageOffset, "key of record " + std::to_string(e.recNo) + " is out of order",
                     kWalk);
      if (c == 0 && h.unique)
        raiseCorrupt(file, e.pageOffset,
                     "duplicate key in a unique index (record " + std::to_string(e.recNo) + ")", kWalk);
    }
    std::memcpy(previous.data(), e.key, ks);
    previousRec = e.recNo;
    havePrevious = true;
    recNos.push_back(e.recNo);
  };

  walk(bytes, h, file, onPage, onEntry);
  if (!emptyRoot && report.keys == 0) raiseCorrupt(file, h.root, "tree without keys", kWalk);

  // After sorting, a record with two keys shows up as equal neighbours.
  std::sort(recNos.begin(), recNos.end());
  for (std::size_t i = 1; i < recNos.size(); ++i)
    if (recNos[i] == recNos[i - 1])
      raiseCorrupt(file, 0, "record " + std::to_string(recNos[i]) + " has more than one key", kWalk);
  // Out-of-range records and duplicates are already rejected, so a mismatch means too few keys.
  // The first gap in the sorted run names the record without a key: {1,2,4} of 4 records reports
  // 3, and {1,2} of 4 also reports 3. A unique index may legitimately hold fewer keys, so it skips
  // this check.
  if (o.recordCount && !h.unique && recNos.size() != *o.recordCount) {
    std::uint32_t missing = 1;
    for (std::uint32_t r : recNos) {
      if (r != missing) break;
      ++missing;
    }
    raiseCorrupt(file, 0, "record " + std::to_string(missing) + " has no key", kWalk);
  }

  // The free list: its pages must be pages of the file, and the chain must end.
  PageSet freePages(bytes.size());
  std::uint64_t steps = 0;
  // Each free page starts with the little-endian pointer to the next one, and 0 ends the chain. at
  // tracks where the current pointer was read, starting at header byte 8, so errors point there. A
  // page seen twice, or more steps than the file has pages, is reported as a cycle.
  for (std::uint64_t p = h.freeList, at = 8; p != 0;) {
    checkPageRef(p, bytes.size(), file, at, "free page pointer");
    if (!freePages.add(p) || ++steps > bytes.size() / kNtxPageSize)
      raiseCorrupt(file, at, "free list runs in a cycle", kWalk);
    std::array<std::uint8_t, 4> next{};
    if (bytes.read(p, next.data(), 4) != 4) raiseCorrupt(file, p, "free page is cut short", kWalk);
    at = p;
    p = getLe32(next, 0);
  }
  return report;
}

}  // namespace plat
