/*
 * Reads and writes the NTX header page and checks one index page's layout before any of its items
 * are read. decodeNtxHeader checks the fields in a fixed order and stops at the first bad one,
 * reporting that field's byte offset. It refuses conditional, temporary and descending indexes as
 * Unsupported. ntxGeometryConsistent is the one fit rule shared by the header check and the tree
 * writer. NtxPageView checks the key count and every offset-table entry it will use when it is
 * built, so its accessors can read slots directly.
 */
#include "platform/table/ntx_format.h"

#include <algorithm>
#include <cstring>

#include "platform/base/error.h"

namespace plat {

namespace {

const char* const kReadHeader = "read index header";

// Page references are byte offsets, so a real page starts at a multiple of 1024.
bool pageAligned(std::uint32_t offset) { return offset % kNtxPageSize == 0; }

}  // namespace

// Each key costs its slot (key + 8) plus a 2-byte table entry, and one slot is the extra item: key
// size 10 gives 1022 / 20 - 1 = 50.
int ntxMaxItemsFor(int keySize) { return 1022 / (keySize + 10) - 1; }

bool ntxGeometryConsistent(int keySize, int maxItems, int halfPage) {
  // maxItems / 2 rounds down, so max 5 allows a half page of at most 2.
  if (keySize < 1 || maxItems < 2 || halfPage < 1 || halfPage > maxItems / 2) return false;
  // Bytes a fresh page needs: the count, max + 1 table entries and max + 1 slots. Key size 10 with
  // max 50 gives 2 + 102 + 51 * 18 = 1022, which fits.
  long need = 2 + 2L * (maxItems + 1) + static_cast<long>(maxItems + 1) * (keySize + 8);
  return need <= static_cast<long>(kNtxPageSize);
}

NtxHeader decodeNtxHeader(Bytes page, std::uint64_t fileSize, const std::string& file) {
  if (page.size() < kNtxPageSize || fileSize < kNtxPageSize)
    raiseCorrupt(file, 0, "file of " + std::to_string(fileSize) + " bytes is too short for an NTX header",
                 kReadHeader);
  NtxHeader h;
  h.signature = getLe16(page, 0);
  // Checked before the known signatures so these two are reported as Unsupported rather than as
  // corruption.
  if (h.signature == 7 || h.signature == 0x0E)
    raise(ErrorKind::Unsupported,
          h.signature == 7 ? "conditional index (FOR condition) is not supported"
                           : "temporary (scoped) index is not supported",
          kReadHeader, file);
  if (h.signature != kNtxSignature && h.signature != kNtxOldSignature)
    raiseCorrupt(file, 0, "not an NTX header (signature " + std::to_string(h.signature) + ")", kReadHeader);
  h.version = getLe16(page, 2);
  h.root = getLe32(page, 4);
  h.freeList = getLe32(page, 8);
  h.itemSize = getLe16(page, 12);
  h.keySize = getLe16(page, 14);
  h.keyDecimals = getLe16(page, 16);
  h.maxItems = getLe16(page, 18);
  h.halfPage = getLe16(page, 20);

  // The key size is checked before the item size, so a file wrong in both reports offset 14.
  if (h.keySize < 1 || h.keySize > kNtxMaxKeySize || ntxMaxItemsFor(h.keySize) < 2)
    raiseCorrupt(file, 14, "key size " + std::to_string(h.keySize) + " does not fit an index page",
                 kReadHeader);
  if (h.itemSize != h.keySize + 8)
    raiseCorrupt(
        file, 12,
        "item size " + std::to_string(h.itemSize) + " is not key size " + std::to_string(h.keySize) + " + 8",
        kReadHeader);
  if (!ntxGeometryConsistent(h.keySize, h.maxItems, h.halfPage))
    raiseCorrupt(file, 18,
                 "max items " + std::to_string(h.maxItems) + " / half page " + std::to_string(h.halfPage) +
                     " do not fit key size " + std::to_string(h.keySize),
                 kReadHeader);
  // Decimals must be fewer than the key's bytes: key size 10 with decimals 10 is refused.
  if (h.keyDecimals >= h.keySize)
    raiseCorrupt(file, 16, "key decimals " + std::to_string(h.keyDecimals) + " do not fit the key size",
                 kReadHeader);
  // Adding in 64 bits keeps a root near 4 GiB from wrapping past the end-of-file test. The root
  // may be neither the header nor a page cut off by the end of the file.
  if (h.root < kNtxPageSize || !pageAligned(h.root) || h.root + std::uint64_t{kNtxPageSize} > fileSize)
    raiseCorrupt(file, 4, "root page offset " + std::to_string(h.root) + " is not a page of the file",
                 kReadHeader);
  // A free list of 0 means none; any other value must be a whole page, like the root.
  if (h.freeList != 0 && (h.freeList < kNtxPageSize || !pageAligned(h.freeList) ||
                          h.freeList + std::uint64_t{kNtxPageSize} > fileSize))
    raiseCorrupt(file, 8, "free list offset " + std::to_string(h.freeList) + " is not a page of the file",
                 kReadHeader);

  const char* expr = reinterpret_cast<const char*>(page.data() + kNtxExpressionOffset);
  // The terminator must lie inside the 256-byte field, so the expression is at most 255 bytes.
  const void* nul = std::memchr(expr, 0, kNtxExpressionField);
  if (!nul) raiseCorrupt(file, kNtxExpressionOffset, "key expression is not terminated", kReadHeader);
  h.expression.assign(expr, static_cast<const char*>(nul) - expr);
  if (h.expression.find_first_not_of(" \t") == std::string::npos)
    raiseCorrupt(file, kNtxExpressionOffset, "key expression is empty", kReadHeader);

  std::uint8_t unique = page[kNtxUniqueOffset];
  if (unique > 1) raiseCorrupt(file, kNtxUniqueOffset, "unique flag " + std::to_string(unique), kReadHeader);
  h.unique = unique == 1;
  if (page[kNtxDescendingOffset] != 0)
    raise(ErrorKind::Unsupported, "descending index is not supported", kReadHeader, file);
  return h;
}

void encodeNtxHeader(const NtxHeader& h, MutableBytes page) {
  // Zeroing first leaves the descending flag and all unlisted bytes at 0, so an encoded header is
  // never descending.
  std::fill(page.begin(), page.begin() + kNtxPageSize, std::uint8_t{0});
  putLe16(page, 0, h.signature);
  putLe16(page, 2, h.version);
  putLe32(page, 4, h.root);
  putLe32(page, 8, h.freeList);
  putLe16(page, 12, h.itemSize);
  putLe16(page, 14, h.keySize);
  putLe16(page, 16, h.keyDecimals);
  putLe16(page, 18, h.maxItems);
  putLe16(page, 20, h.halfPage);
  // At most 255 bytes are copied, so a zero byte always ends the field.
  std::size_t n = std::min(h.expression.size(), kNtxExpressionField - 1);
  std::memcpy(page.data() + kNtxExpressionOffset, h.expression.data(), n);
  page[kNtxUniqueOffset] = h.unique ? 1 : 0;
}

NtxPageView::NtxPageView(Bytes page, const NtxHeader& h, std::uint64_t pageOffset, const std::string& file)
    : page_(page) {
  if (page.size() < kNtxPageSize)
    raiseCorrupt(file, pageOffset, "index page is cut short", "read index page");
  n_ = getLe16(page, 0);
  if (n_ > h.maxItems)
    raiseCorrupt(
        file, pageOffset,
        "page holds " + std::to_string(n_) + " keys, more than max items " + std::to_string(h.maxItems),
        "read index page");
  // First byte after the offset table, where item slots may begin.
  std::size_t slotArea = 2 + 2 * (static_cast<std::size_t>(h.maxItems) + 1);
  // Entries 0..n are checked, n being the extra item's child slot. Entries past n are not checked,
  // so they must not be read. With max 50 and item size 18, an offset of 1020 fails because 1020 +
  // 18 > 1024.
  for (int i = 0; i <= n_; ++i) {
    std::size_t s = slot(i);
    // The error names the offset of the table entry, not the slot it points to.
    if (s < slotArea || s + h.itemSize > kNtxPageSize)
      raiseCorrupt(file, pageOffset + 2 + 2 * static_cast<std::uint64_t>(i),
                   "item offset " + std::to_string(s) + " lies outside the page's slots", "read index page");
  }
}

}  // namespace plat
