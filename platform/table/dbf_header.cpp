/*
 * Checks the header of a table file as it is opened, and builds the bytes of a new, empty table.
 * parseDbfHeader reads the fixed 32 bytes, then walks the field descriptors from offset 32 until
 * it meets 0x0D, turning each one into a field with parseDescriptor. It gives each field its
 * offset in the record and finally checks that the counted records fit in the file. The caller
 * then passes the byte that follows those records to checkDbfTail. On the writing side,
 * checkNewLayout vets a layout before newDbfFile lays it out, and newDbfFile uses
 * putDbfDateAndCount for bytes 1..7.
 */
#include "platform/table/dbf_header.h"

#include <cstring>

#include "platform/base/error.h"

namespace plat {

namespace {

const char* kOpen = "open table";

// Uses only the low eight bits, e.g. 245 gives "0xF5"; any higher bits are dropped.
std::string hex2(unsigned v) {
  const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

// Upper-cases ASCII letters only; every other byte passes unchanged, so names match
// case-insensitively only within ASCII.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The caller must make sure all 32 bytes from `at` lie below the header length, and so inside
// `head`. The name is the bytes up to the first NUL, at most 11.
DbfField parseDescriptor(Bytes head, std::size_t at, const std::string& path) {
  DbfField f;
  std::size_t nameLen = 0;
  while (nameLen < 11 && head[at + nameLen] != 0) ++nameLen;
  if (nameLen == 0) raiseCorrupt(path, at, "field descriptor with an empty name", kOpen);
  f.desc.name.assign(reinterpret_cast<const char*>(head.data() + at), nameLen);
  char type = static_cast<char>(head[at + 11]);
  int len = head[at + 16];
  int dec = head[at + 17];
  const std::string where = "field " + f.desc.name;
  switch (type) {
    case 'C':
      len += 256 * dec;  // long character fields keep the high byte of the length in the decimals
      dec = 0;
      // For C the decimals byte is the high byte of the length, e.g. length byte 0x2C with
      // decimals 0x01 gives 300. So this fails only when both bytes are 0.
      if (len == 0) raiseCorrupt(path, at + 16, where + " has length 0", kOpen);
      break;
    case 'N':
    case 'F':
      if (len == 0) raiseCorrupt(path, at + 16, where + " has length 0", kOpen);
      // On read, any decimals below the length pass: N of length 5 may carry 4. That is looser
      // than the length - 2 that checkNewLayout allows on create.
      if (dec >= len) raiseCorrupt(path, at + 17, where + " has more decimals than its length allows", kOpen);
      break;
    case 'D':
      if (len != 8) raiseCorrupt(path, at + 16, where + " is a date field of length " + std::to_string(len), kOpen);
      dec = 0;
      break;
    case 'L':
      if (len != 1) raiseCorrupt(path, at + 16, where + " is a logical field of length " + std::to_string(len), kOpen);
      dec = 0;
      break;
    // A memo of another length is refused as Unsupported, not as Corruption, so the caller can
    // tell a foreign memo form from a damaged file.
    case 'M':
      if (len != 10)
        raise(ErrorKind::Unsupported,
              where + " is a memo field of length " + std::to_string(len) + " at offset " + std::to_string(at + 16) +
                  " (only 10-byte memo references are supported)",
              kOpen, path);
      dec = 0;
      break;
    // Any other type byte, lower-case letters included, is Unsupported; the byte is shown in hex
    // because it may not be printable.
    default:
      raise(ErrorKind::Unsupported,
            where + " has the unsupported type " + hex2(static_cast<std::uint8_t>(type)) + " at offset " +
                std::to_string(at + 11),
            kOpen, path);
  }
  f.desc.type = type;
  f.desc.len = len;
  f.desc.dec = dec;
  return f;
}

}  // namespace

bool DbfLayout::hasMemo() const {
  for (const DbfField& f : fields)
    if (f.desc.type == 'M') return true;
  return false;
}

// The header length is checked against the file size before the descriptor loop. Since `head`
// holds min(fileSize, 65535) bytes, every index below the header length is then inside `head`.
DbfLayout parseDbfHeader(Bytes head, std::uint64_t fileSize, const std::string& path) {
  if (fileSize < kDbfHeaderSize || head.size() < kDbfHeaderSize)
    raiseCorrupt(path, fileSize, "file is shorter than a table header (32 bytes)", kOpen);
  DbfLayout t;
  t.version = head[0];
  if (t.version != kDbfPlain && t.version != kDbfWithDbt && t.version != kDbfWithFpt)
    raise(ErrorKind::Unsupported, "unsupported table version byte " + hex2(t.version) + " at offset 0", kOpen, path);
  // The year is stored as an offset from 1900, e.g. byte 124 gives 2024.
  t.year = 1900 + head[1];
  t.month = head[2];
  t.day = head[3];
  t.recordCount = getLe32(head, 4);
  t.headerLength = getLe16(head, 8);
  t.recordLength = getLe16(head, 10);
  if (head[kDbfIncompleteFlag] != 0)
    raiseCorrupt(path, kDbfIncompleteFlag, "the table is marked incomplete (an interrupted pack or transaction)", kOpen);
  // The smallest useful header is 32 + 32 + 1 = 65: one descriptor and the terminator.
  if (t.headerLength < kDbfHeaderSize + kDbfDescriptorSize + 1)
    raiseCorrupt(path, 8, "header length " + std::to_string(t.headerLength) + " leaves no room for a field", kOpen);
  if (t.headerLength > fileSize)
    raiseCorrupt(path, 8,
                 "header length " + std::to_string(t.headerLength) + " exceeds the file size " + std::to_string(fileSize),
                 kOpen);

  std::size_t at = kDbfHeaderSize;
  // The sum starts at 1 for the deletion flag, and each field's offset is the sum so far. For
  // example, C 5 then M 10 gives offsets 1 and 6 and a record length of 16.
  std::uint32_t sum = 1;
  for (;;) {
    if (at >= t.headerLength)
      raiseCorrupt(path, at, "field descriptors run to the header length without the terminator 0x0D", kOpen);
    if (head[at] == kDbfTerminator) break;
    // A descriptor must fit whole below the header length, but a terminator may sit in its last
    // byte.
    if (at + kDbfDescriptorSize > t.headerLength)
      raiseCorrupt(path, at, "field descriptor runs past the header length " + std::to_string(t.headerLength), kOpen);
    DbfField f = parseDescriptor(head, at, path);
    f.offset = sum;
    sum += static_cast<std::uint32_t>(f.desc.len);
    t.fields.push_back(std::move(f));
    at += kDbfDescriptorSize;
  }
  if (t.fields.empty()) raiseCorrupt(path, kDbfHeaderSize, "the table has no field descriptors", kOpen);
  if (sum != t.recordLength)
    raiseCorrupt(path, 10,
                 "record length " + std::to_string(t.recordLength) + " differs from the field lengths plus flag (" +
                     std::to_string(sum) + ")",
                 kOpen);
  // Memo fields need version 0x83 or 0xF5, because the plain version names no memo file.
  if (t.hasMemo() && t.version == kDbfPlain)
    raiseCorrupt(path, 0, "version byte 0x03 names no memo file, but the table has memo fields", kOpen);

  // This is computed in 64 bits, because up to 2^32 - 1 records of up to 65535 bytes overflow 32
  // bits.
  std::uint64_t dataEnd = t.headerLength + static_cast<std::uint64_t>(t.recordCount) * t.recordLength;
  if (dataEnd > fileSize)
    raiseCorrupt(path, 4,
                 "record count " + std::to_string(t.recordCount) + " needs " + std::to_string(dataEnd) +
                     " bytes, but the file has " + std::to_string(fileSize) + " (truncated table)",
                 kOpen);
  return t;
}

// This needs fileSize >= dataEnd, which a successful parseDbfHeader guarantees. One trailing 0x1A
// is not counted. With a record length of 16, 16 tail bytes starting with 0x1A leave 15 and pass,
// but 17 such bytes leave 16 and raise.
void checkDbfTail(const DbfLayout& t, std::uint64_t fileSize, int firstTailByte, const std::string& path) {
  std::uint64_t dataEnd = t.headerLength + static_cast<std::uint64_t>(t.recordCount) * t.recordLength;
  std::uint64_t rest = fileSize - dataEnd;
  if (rest > 0 && firstTailByte == kDbfEndOfFile) --rest;
  if (rest >= t.recordLength)
    raiseCorrupt(path, dataEnd,
                 std::to_string(fileSize - dataEnd) +
                     " bytes follow the counted records: the file holds more records than its header counts (" +
                     std::to_string(t.recordCount) + ")",
                 kOpen);
}

void checkNewLayout(const Layout& fields, const std::string& path) {
  const char* op = "DBCREATE";
  auto bad = [&](const std::string& what) { raise(ErrorKind::InvalidArgument, what, op, path); };
  if (fields.empty()) bad("a table needs at least one field");
  // (65535 - 32 - 2) / 32 = 2046 fields, so the header 32 + 32n + 2 still fits its u16 length.
  if (fields.size() > (kDbfMaxHeader - kDbfHeaderSize - 2) / kDbfDescriptorSize) bad("too many fields");
  std::uint64_t recordLength = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldDesc& f = fields[i];
    if (f.name.empty() || f.name.size() > 10) bad("field name \"" + f.name + "\" must have 1 to 10 characters");
    for (char c : f.name)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
        bad("field name \"" + f.name + "\" may hold only letters, digits and underscores");
    // Each name is compared, ignoring ASCII case, with every earlier name, so "A" and "a" collide.
    for (std::size_t j = 0; j < i; ++j) {
      const std::string& other = fields[j].name;
      bool same = other.size() == f.name.size();
      for (std::size_t k = 0; same && k < other.size(); ++k) same = upperAscii(other[k]) == upperAscii(f.name[k]);
      if (same) bad("field name \"" + f.name + "\" occurs twice");
    }
    const std::string where = "field " + f.name;
    switch (f.type) {
      case 'C':
        // A C length is stored across two bytes, hence up to 65535.
        if (f.len < 1 || f.len > 0xFFFF || f.dec != 0) bad(where + ": a character field has length 1 to 65535, no decimals");
        break;
      case 'N':
      case 'F':
        // When there are decimals, at least two places are left for a digit and the point: length
        // 5 allows 3 decimals, and length 6 allows 4.
        if (f.len < 1 || f.len > 255 || f.dec < 0 || (f.dec > 0 && f.dec > f.len - 2))
          bad(where + ": a numeric field has length 1 to 255 and at most length - 2 decimals");
        break;
      case 'D':
        if (f.len != 8 || f.dec != 0) bad(where + ": a date field has length 8");
        break;
      case 'L':
        if (f.len != 1 || f.dec != 0) bad(where + ": a logical field has length 1");
        break;
      case 'M':
        if (f.len != 10 || f.dec != 0) bad(where + ": a memo field has length 10");
        break;
      default:
        bad(where + ": unknown field type '" + std::string(1, f.type) + "'");
    }
    recordLength += static_cast<std::uint64_t>(f.len);
  }
  // The length is summed in 64 bits and starts at 1 for the flag; it must fit the u16 record
  // length at header offset 10.
  if (recordLength > 0xFFFF) bad("the record would be longer than 65535 bytes");
}

// The span's bytes 0..6 are file bytes 1..7. An empty date writes 0, 1, 1, and the year is clamped
// to 1900..2155 so it fits one byte.
void putDbfDateAndCount(MutableBytes seven, Date updated, std::uint32_t count) {
  int y = 1900, m = 1, d = 1;
  if (!updated.empty()) updated.toYmd(y, m, d);
  int yy = y - 1900;
  if (yy < 0) yy = 0;
  if (yy > 255) yy = 255;
  seven[0] = static_cast<std::uint8_t>(yy);
  seven[1] = static_cast<std::uint8_t>(m);
  seven[2] = static_cast<std::uint8_t>(d);
  putLe32(seven, 3, count);
}

std::string newDbfFile(const Layout& fields, Date updated) {
  bool memo = false;
  std::uint32_t recordLength = 1;
  for (const FieldDesc& f : fields) {
    memo = memo || f.type == 'M';
    recordLength += static_cast<std::uint32_t>(f.len);
  }
  // The header is 32 + 32n + 2, and the file is one byte longer for the trailing 0x1A, since a new
  // table has no records. Seventeen fields give 578 and 579.
  std::size_t headerLength = kDbfHeaderSize + kDbfDescriptorSize * fields.size() + 2;
  std::string file(headerLength + 1, '\0');
  MutableBytes b(reinterpret_cast<std::uint8_t*>(file.data()), file.size());
  // Any memo field selects the FPT form; a new table is never written as 0x83.
  b[0] = memo ? kDbfWithFpt : kDbfPlain;
  putDbfDateAndCount(b.subspan(1, 7), updated, 0);
  putLe16(b, 8, static_cast<std::uint16_t>(headerLength));
  putLe16(b, 10, static_cast<std::uint16_t>(recordLength));
  std::size_t at = kDbfHeaderSize;
  for (const FieldDesc& f : fields) {
    // The name is upper-cased and cut to 10 bytes; the unused name bytes stay NUL from the initial
    // fill.
    for (std::size_t k = 0; k < f.name.size() && k < 10; ++k) b[at + k] = static_cast<std::uint8_t>(upperAscii(f.name[k]));
    b[at + 11] = static_cast<std::uint8_t>(f.type);
    // The C length is split into low and high bytes, which parseDescriptor joins again as len +
    // 256 * dec.
    if (f.type == 'C') {
      b[at + 16] = static_cast<std::uint8_t>(f.len & 0xFF);
      b[at + 17] = static_cast<std::uint8_t>(f.len >> 8);
    } else {
      b[at + 16] = static_cast<std::uint8_t>(f.len);
      b[at + 17] = static_cast<std::uint8_t>(f.dec);
    }
    at += kDbfDescriptorSize;
  }
  // The terminator and a 0x00 end the header, and the 0x1A sits at offset headerLength, where the
  // first record would start.
  b[at] = kDbfTerminator;
  b[at + 1] = 0x00;
  b[at + 2] = kDbfEndOfFile;
  return file;
}

}  // namespace plat
