// DBF table file: header, field descriptors and records.
//
// Header (32 bytes, integers little-endian):
//   off  size  content
//   0    1     version: 0x03 plain, 0x83 with DBT memo, 0xF5 with FPT memo
//   1    3     last update: year - 1900, month, day
//   4    4     number of records
//   8    2     header length = offset of the first record
//   10   2     record length, deletion flag included
//   12   2     reserved, 0
//   14   1     incomplete-operation flag: older versions of this engine set it
//              while they packed a table in place; a table that carries it
//              (an interrupted pack or transaction) is refused. Never set now.
//   15   17    reserved / flags / code-page mark: 0 when written, ignored on read
// Field descriptors (32 bytes each, from offset 32, until a 0x0D byte at a
// descriptor boundary):
//   0    11    name, NUL-padded (read up to the first NUL)
//   11   1     type: C N F D L M
//   12   4     0 (ignored on read)
//   16   1     length (for C: low byte; byte 17 is then the high byte)
//   17   1     decimals (N, F)
//   18   14    0 (ignored on read)
// New tables put 0x0D 0x00 after the descriptors: header length 32 + 32n + 2.
// Records follow at the header length: the deletion flag (0x20 live, 0x2A
// deleted), then the fields in order without separators. One 0x1A ends the file.
//
// parseDbfHeader succeeding means only that nothing wrong was detected: the
// version and every descriptor are of a supported form, the header length
// covers the descriptors and the terminator, the record length is the sum of
// the field lengths, and the counted records lie inside the file with no whole
// record's worth of bytes after them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/value.h"
#include "platform/table/field.h"

namespace plat {

constexpr std::size_t kDbfHeaderSize = 32;
constexpr std::size_t kDbfDescriptorSize = 32;
constexpr std::uint8_t kDbfTerminator = 0x0D;
constexpr std::uint8_t kDbfEndOfFile = 0x1A;
constexpr std::uint8_t kDbfLive = 0x20;
constexpr std::uint8_t kDbfDeleted = 0x2A;
constexpr std::uint8_t kDbfPlain = 0x03;
constexpr std::uint8_t kDbfWithDbt = 0x83;
constexpr std::uint8_t kDbfWithFpt = 0xF5;
constexpr std::size_t kDbfIncompleteFlag = 14;

struct DbfField {
  FieldDesc desc;
  std::uint32_t offset = 0;  // in the record; the deletion flag is byte 0
};

struct DbfLayout {
  std::uint8_t version = kDbfPlain;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
  int year = 0, month = 0, day = 0;  // last update as stored (year = 1900 + byte)
  std::vector<DbfField> fields;
  bool hasMemo() const;
};

// The longest header a DBF can declare (u16 header length).
constexpr std::size_t kDbfMaxHeader = 0xFFFF;

// `head` holds the first min(fileSize, kDbfMaxHeader) bytes of the file.
// Raises Corruption / Unsupported naming `path` and the offset.
DbfLayout parseDbfHeader(Bytes head, std::uint64_t fileSize, const std::string& path);

// Raises Corruption when the bytes after the counted records (the first of
// them `firstTailByte`, -1 when there are none) hold a whole record or more
// beyond one end-of-file byte: records the header does not count.
void checkDbfTail(const DbfLayout& layout, std::uint64_t fileSize, int firstTailByte, const std::string& path);

// Checks a layout for DBCREATE (names, types, lengths); InvalidArgument naming `path`.
void checkNewLayout(const Layout& fields, const std::string& path);

// The complete file of a new, empty table: header, descriptors, 0x0D 0x00, 0x1A.
std::string newDbfFile(const Layout& fields, Date updated);

// Header bytes 1..7: update date and record count.
void putDbfDateAndCount(MutableBytes seven, Date updated, std::uint32_t count);

}  // namespace plat
