// DBT memo file, the dBASE III form (tables with version byte 0x83).
//
// 512-byte blocks; block 0 is the header:
//   off  size  content
//   0    4     next available block, u32 LE: where the next text is appended
//   4    12    reserved
//   16   1     version, 0x03
//   17   495   unused
// A text starts at a block boundary (offset block x 512) and ends with the two
// bytes 1A 1A; it takes ceil((length + 2) / 512) blocks. Texts are only ever
// appended: a changed memo gets new blocks and the old ones become unreachable.
// A table's memo field holds the first block number as ASCII digits.
#pragma once

#include <memory>
#include <string>

#include "platform/table/memo_file.h"

namespace plat {

constexpr std::size_t kDbtBlockSize = 512;

std::unique_ptr<MemoFile> openDbt(File file);

// The bytes of a new, empty DBT: one header block, next block 1.
std::string newDbtHeader();

}  // namespace plat
