// FPT memo file, the FoxPro form (tables with version byte 0xF5). All its
// integers are big-endian.
//
// Header as this engine writes it (1024 bytes; readers need the first 8):
//   off  size  content
//   0    4     next free block, u32 BE: 16 in a new file
//   4    4     block size, u32 BE: 64 (readers take the u16 at 6; 0 counts as 1)
//   8    8     "Tessmar" and a NUL
//   16   496   zero
//   512  11    "FlexFile3", 0x03, 0x00
//   523  501   zero
// Memo block, at block number x block size:
//   0    4     type, u32 BE: 1 text (0 picture, 2 object)
//   4    4     data length, u32 BE
//   8    n     the data; it runs on through the following blocks
// A text takes ceil((8 + length) / block size) blocks; blocks that would lie in
// the first 512 bytes are never valid.
#pragma once

#include <memory>
#include <string>

#include "platform/table/memo_file.h"

namespace plat {

constexpr std::size_t kFptHeaderSize = 1024;
constexpr std::uint32_t kFptBlockSize = 64;

std::unique_ptr<MemoFile> openFpt(File file);

// The 1024 header bytes of a new, empty FPT file.
std::string newFptHeader();

}  // namespace plat
