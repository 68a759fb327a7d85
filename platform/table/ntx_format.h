// NTX index files: the byte layout, decoded and encoded over byte spans.
//
// The file is a sequence of 1024-byte pages; every page reference is a byte
// offset from the start of the file (0 = none). Integers are little-endian.
//
// Header page (offset 0):
//   off  size  field
//     0     2  signature: 6 (3 from older writers); 7 = conditional, 0x0E = temporary (refused)
//     2     2  version counter, incremented by every write
//     4     4  root page offset
//     8     4  first free page offset, 0 = none
//    12     2  item size = key size + 8
//    14     2  key size in bytes
//    16     2  key decimals (numeric keys)
//    18     2  max items: most keys one page holds
//    20     2  half page: fewest keys a non-root page holds
//    22   256  key expression, NUL-terminated (at most 255 bytes)
//   278     1  unique flag (0/1)
//   280     1  descending flag (refused when set: not supported)
//   rest       zero
//
// Index page (every other page):
//   off             size               content
//     0             2                  n = keys in the page
//     2             2 * (max + 1)      offset table: entry i = page offset of the i-th item in key order
//     2 + 2(max+1)  (max+1) * itemsize item slots
// Item slot: 0 (4) left child page, 0 in a leaf; 4 (4) record number; 8 (key size) key bytes.
// Entry n of the offset table is the extra item: only its child is used, the
// right-most child of the page. Every item, interior or leaf, is a real entry.
//
// A new page has entry i at 2 + 2(max+1) + i*itemsize. An empty index is the
// header (root 1024, free 0) plus one root page with n = 0: 2048 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/bytes.h"

namespace plat {

inline constexpr std::size_t kNtxPageSize = 1024;
inline constexpr std::size_t kNtxExpressionOffset = 22;
inline constexpr std::size_t kNtxExpressionField = 256;
inline constexpr std::size_t kNtxUniqueOffset = 278;
inline constexpr std::size_t kNtxDescendingOffset = 280;
inline constexpr std::uint16_t kNtxSignature = 6;
inline constexpr std::uint16_t kNtxOldSignature = 3;
// Largest key this engine writes: the page must still hold two keys, and the
// usual limit of other writers is 256.
inline constexpr int kNtxMaxKeySize = 256;

struct NtxHeader {
  std::uint16_t signature = kNtxSignature;
  std::uint16_t version = 1;
  std::uint32_t root = 0;
  std::uint32_t freeList = 0;
  std::uint16_t itemSize = 0;
  std::uint16_t keySize = 0;
  std::uint16_t keyDecimals = 0;
  std::uint16_t maxItems = 0;
  std::uint16_t halfPage = 0;
  std::string expression;
  bool unique = false;
};

// Max items and half page that a new file gets for a key size:
// max = floor(1022 / (ks + 10)) - 1, half = max / 2.
int ntxMaxItemsFor(int keySize);

// True when a page of `maxItems` slots of `keySize` keys fits 1024 bytes, holds
// at least two keys, and `halfPage` is between 1 and max / 2.
bool ntxGeometryConsistent(int keySize, int maxItems, int halfPage);

// Decodes and checks page 0. `fileSize` bounds the root and free-list offsets.
// Raises Corruption (not an NTX header, inconsistent sizes, offsets outside the
// file or not on a page boundary, unterminated expression) or Unsupported
// (conditional, temporary or descending indexes), naming `file` and the offset.
// Success means nothing wrong was detected in the header.
NtxHeader decodeNtxHeader(Bytes page, std::uint64_t fileSize, const std::string& file);

// Writes the 1024-byte header page; bytes not listed above are zero.
void encodeNtxHeader(const NtxHeader& header, MutableBytes page);

// Read access to one index page, checked on construction: n <= max, and every
// offset-table entry up to n points to a whole slot inside the slot area.
class NtxPageView {
 public:
  NtxPageView(Bytes page, const NtxHeader& header, std::uint64_t pageOffset, const std::string& file);

  int count() const { return n_; }
  // i in 0..count(); child(count()) is the right-most child.
  std::uint32_t child(int i) const { return getLe32(page_, slot(i)); }
  std::uint32_t recNo(int i) const { return getLe32(page_, slot(i) + 4); }
  const std::uint8_t* key(int i) const { return page_.data() + slot(i) + 8; }
  std::size_t slot(int i) const { return getLe16(page_, 2 + 2 * static_cast<std::size_t>(i)); }

 private:
  Bytes page_;
  int n_ = 0;
};

}  // namespace plat
