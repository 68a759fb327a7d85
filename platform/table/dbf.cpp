/*
 * Opens, reads, writes, appends to, packs and closes a DBF table. Records are read into a window
 * of whole records of about 1 MiB, and record_ points into it for the current record or at blank_
 * past the end. Writes change the window's bytes and widen a dirty range that flushRecords()
 * writes in one call, together with the end-of-file byte and, after appends, the header count. The
 * memo file is flushed before the records that reference it, and on close it goes to disk before
 * the table. pack() writes the kept records to a new file that then replaces the table.
 */
#include "platform/table/dbf.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <exception>

#include "platform/base/error.h"
#include "platform/table/dbt.h"
#include "platform/table/fpt.h"
#include "platform/table/numfmt.h"
#include "platform/table/replacing_write.h"
#include "platform/table/settings.h"
#include "platform/table/short_bytes.h"
#include "platform/table/table_names.h"

namespace plat {

namespace {

constexpr std::size_t kWindowBytes = 1024 * 1024;
constexpr std::size_t kPackChunkBytes = 1024 * 1024;

// Raises only ASCII a..z, whatever the code page, for field names and aliases.
std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// Index just past the last slash or backslash, 0 for a bare name: "data/cust.dbf" gives 5.
std::size_t baseStart(const std::string& path) {
  std::size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? 0 : sep + 1;
}

std::string describeValue(const Value& v) {
  switch (v.type()) {
    // Texts are cut to their first 40 characters for the message.
    case Value::Type::Character: return "the text \"" + v.chr().substr(0, 40) + "\"";
    case Value::Type::Numeric: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, v.num());
      // If to_chars fails, the number part of the message stays empty.
      return "the number " + std::string(buf, r.ec == std::errc() ? r.ptr : buf);
    }
    case Value::Type::Date: return "the date " + v.date().dtos();
    case Value::Type::Logical: return v.logical() ? "the logical .T." : "the logical .F.";
    case Value::Type::Array: return "an array";
    case Value::Type::Nil: return "NIL";
  }
  return "a value";
}

// Date::fromDtos of the 8 stored bytes, without making a string: empty unless
// all are digits of a valid date.
Date storedDate(const char* p) {
  int digit[8];
  for (int i = 0; i < 8; ++i) {
    if (p[i] < '0' || p[i] > '9') return Date{};
    digit[i] = p[i] - '0';
  }
  return Date::fromYmd(digit[0] * 1000 + digit[1] * 100 + digit[2] * 10 + digit[3], digit[4] * 10 + digit[5],
                       digit[6] * 10 + digit[7]);
}

// Date::dtos() into the field's 8 bytes, for the dates whose text is 8 bytes
// of digits or blanks; false for the others (years outside 0..9999), which
// go through dtos() itself.
bool putStoredDate(Date d, std::uint8_t* out) {
  // An empty date is stored as eight blanks.
  if (d.empty()) {
    std::memset(out, ' ', 8);
    return true;
  }
  int y, m, day;
  d.toYmd(y, m, day);
  // Years outside 0..9999 return false and go through dtos(), whose length encodeField then
  // checks.
  if (y < 0 || y > 9999) return false;
  const int parts[3][2] = {{y, 4}, {m, 2}, {day, 2}};
  std::size_t at = 0;
  for (const auto& [value, width] : parts) {
    int v = value;
    // Writes each part right to left, zero-padded to its width: month 3 becomes "03".
    for (int i = width - 1; i >= 0; --i, v /= 10)
      out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('0' + v % 10);
    at += static_cast<std::size_t>(width);
  }
  return true;
}

std::string fieldShape(const FieldDesc& f) {
  std::string s = f.name + " (" + f.type + " " + std::to_string(f.len);
  // Decimals are shown only for the numeric types, as in "PRICE (N 8,2)".
  if (f.type == 'N' || f.type == 'F') s += "," + std::to_string(f.dec);
  return s + ")";
}

File openMemoOrAlternative(const std::string& tablePath, const char* ext, std::string& memoPath, FileAccess access,
                           FileShare share) {
  memoPath = memoFileOf(tablePath, ext);
#ifdef _WIN32
  return File::open(memoPath, access, share);
#else
  // Native file systems tell letter case apart; try the other case of the extension too.
  try {
    return File::open(memoPath, access, share);
  } catch (const OsError& e) {
    // A sharing violation means the file exists but is locked, so no other spelling is tried.
    if (e.isSharingViolation()) throw;
    std::string other = memoPath;
    std::size_t dot = extensionDotOf(other);
    // The case swap follows the extension's first letter: "dbt" becomes "DBT" and "FPT" becomes
    // "fpt".
    bool lower = other[dot + 1] >= 'a';
    for (std::size_t i = dot + 1; i < other.size(); ++i)
      other[i] = lower ? static_cast<char>(other[i] - 32) : static_cast<char>(other[i] + 32);
    try {
      File f = File::open(other, access, share);
      memoPath = other;
      return f;
    } catch (const OsError& e2) {
      if (e2.isSharingViolation()) throw;
    }
    // When the other spelling fails too, the first error, the one for the expected name, is
    // rethrown.
    throw;
  }
#endif
}

}  // namespace

std::unique_ptr<DbfTable> DbfTable::open(const std::string& path, const DbfOpenOptions& options) {
  std::unique_ptr<DbfTable> t(new DbfTable);
  FileAccess access = options.readOnly ? FileAccess::Read : FileAccess::ReadWrite;
  FileShare share = options.shared ? FileShare::DenyNone : FileShare::Exclusive;
  // Each open in the process gets the next number of one shared counter.
  static std::atomic<std::uint64_t> opens{0};
  t->openNumber_ = ++opens;
  t->path_ = path;
  t->shared_ = options.shared;
  t->readOnly_ = options.readOnly;
  t->codePage_ = options.codePage;
  t->file_ = File::open(path, access, share);

  std::uint64_t size = t->file_.size();
  // Reads at most kDbfMaxHeader bytes, fewer for a shorter file; parseDbfHeader gets the full size
  // to check against.
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(size, kDbfMaxHeader)));
  if (t->file_.readAt(0, head.data(), head.size()) != head.size())
    raiseCorrupt(path, 0, "the file ended while its header was read", "open table");
  t->layout_ = parseDbfHeader(head, size, path);
  const DbfLayout& l = t->layout_;
  std::uint64_t dataEnd = l.headerLength + static_cast<std::uint64_t>(l.recordCount) * l.recordLength;
  // tailByte is the byte after the last record, or -1 when the file ends at the records;
  // checkDbfTail judges it.
  int tailByte = -1;
  if (dataEnd < size) {
    std::uint8_t b = 0;
    if (t->file_.readAt(dataEnd, &b, 1) == 1) tailByte = b;
  }
  checkDbfTail(l, size, tailByte, path);

  if (l.hasMemo()) {
    // The table's version byte picks the memo form: DBT for kDbfWithDbt, FPT otherwise.
    bool dbt = l.version == kDbfWithDbt;
    File memoFile = openMemoOrAlternative(path, dbt ? "dbt" : "fpt", t->memoPath_, access, share);
    t->memo_ = dbt ? openDbt(std::move(memoFile)) : openFpt(std::move(memoFile));
  }

  if (!options.alias.empty()) {
    t->alias_ = upperAscii(options.alias);
  } else {
    // Without an alias, the base name without its extension, upper-cased: "data/cust.dbf" gives
    // "CUST".
    std::size_t from = baseStart(path), dot = extensionDotOf(path);
    t->alias_ = upperAscii(path.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
  }
  for (const DbfField& f : l.fields) t->upperNames_.push_back(upperAscii(f.desc.name));
  t->recCount_ = t->diskCount_ = l.recordCount;
  // The window holds as many whole records as fit in 1 MiB, at least one: 300-byte records give
  // 3495.
  t->windowCapacity_ = static_cast<std::uint32_t>(std::max<std::size_t>(1, kWindowBytes / l.recordLength));
  // The extra byte lets flushRecords place the end-of-file byte after the last slot.
  t->window_ = ScratchBuffer(static_cast<std::size_t>(t->windowCapacity_) * l.recordLength + 1);
  t->blank_.assign(l.recordLength, ' ');
  // Positions on record 1, or at the end for an empty table.
  t->goTo(1);
  return t;
}

void DbfTable::create(const std::string& path, const Layout& fields) {
  checkNewLayout(fields, path);
  std::string bytes = newDbfFile(fields, DATE());
  // The first header byte tells whether the layout needs an FPT memo file; if it does, one holding
  // only its header is created beside the table.
  bool memo = static_cast<std::uint8_t>(bytes[0]) == kDbfWithFpt;
  // On disk before create() returns: the caller may move the new table into
  // place right away.
  {
    File f = File::create(path);
    f.writeAt(0, bytes.data(), bytes.size());
    f.flush();
    f.close();
  }
  if (memo) {
    std::string header = newFptHeader();
    File m = File::create(memoFileOf(path, "fpt"));
    m.writeAt(0, header.data(), header.size());
    m.flush();
    m.close();
  }
}

DbfTable::~DbfTable() {
  // Errors from close are dropped here, since a destructor must not throw.
  try {
    close();
  } catch (...) {
  }
}

void DbfTable::flush() { flushRecords(); }


void DbfTable::close() {
  // Closing a closed table does nothing.
  if (!file_.isOpen() && !memo_) return;
  // Keeps only the first error. It is rethrown after both handles have been closed.
  std::exception_ptr first;
  try {
    if (file_.isOpen()) {
      flushRecords();
      // The header's date and count are rewritten only when something changed since open.
      if (changed_ && !readOnly_) writeHeaderDateAndCount();
      // What was written since open is on the disk before the handles go: the
      // memo texts the records reference first, then the table.
      if (memo_) memo_->flushToDisk();
      if (changed_ && !readOnly_) file_.flush();
    }
  } catch (...) {
    first = std::current_exception();
  }
  // The handles go in any case, so that a failed close never keeps the files locked.
  if (memo_) {
    try {
      memo_->close();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  try {
    file_.close();
  } catch (...) {
    if (!first) first = std::current_exception();
  }
  memo_.reset();
  if (first) std::rethrow_exception(first);
}

// Linear search with ASCII case ignored; -1 when no field matches.
int DbfTable::fieldIndex(std::string_view name) const {
  std::string key = upperAscii(name);
  for (std::size_t i = 0; i < upperNames_.size(); ++i)
    if (upperNames_[i] == key) return static_cast<int>(i);
  return -1;
}

void DbfTable::refuseWrite(const char* operation) const {
  raise(ErrorKind::IOError, "the table is open read-only", operation, path_);
}

void DbfTable::checkFlag(std::uint32_t recNo) const {
  // The deletion flag must be a blank or '*'. Any other byte raises with the record's file offset.
  std::uint8_t flag = record_[0];
  if (flag != kDbfLive && flag != kDbfDeleted)
    raiseCorrupt(path_, layout_.headerLength + static_cast<std::uint64_t>(recNo - 1) * layout_.recordLength,
                 "record " + std::to_string(recNo) + " has the deletion flag " + std::to_string(flag) +
                     " (neither blank nor '*')",
                 "read record");
}

void DbfTable::goTo(std::uint32_t recNo) {
  // Record 0, or one past the count, puts the table at its end: current_ becomes the count + 1,
  // and record_ points at the blank record, so field reads see blanks.
  if (recNo == 0 || recNo > recCount_) {
    current_ = recCount_ + 1;
    record_ = blank_.data();
    return;
  }
  record_ = windowSlot(recNo);
  current_ = recNo;
  checkFlag(recNo);
}

std::uint8_t* DbfTable::windowSlot(std::uint32_t recNo) {
  // windowFirst_ 0 means no window is loaded.
  if (!(windowFirst_ && recNo >= windowFirst_ && recNo < windowFirst_ + windowCount_)) loadWindow(recNo);
  return window_.data() + static_cast<std::size_t>(recNo - windowFirst_) * layout_.recordLength;
}

void DbfTable::loadWindow(std::uint32_t recNo) {
  // Dirty records point into the window, so they are written before it is reused.
  flushRecords();
  std::uint32_t first = recNo;
  // Walking backwards: keep the records before this one in the window.
  if (windowFirst_ && recNo < windowFirst_) first = recNo > windowCapacity_ ? recNo - windowCapacity_ + 1 : 1;
  std::uint32_t count = std::min(windowCapacity_, recCount_ - first + 1);
  std::uint64_t offset = layout_.headerLength + static_cast<std::uint64_t>(first - 1) * layout_.recordLength;
  std::size_t bytes = static_cast<std::size_t>(count) * layout_.recordLength;
  // Cleared before the read, so a failed read leaves no window marked loaded.
  windowFirst_ = 0;
  windowCount_ = 0;
  std::size_t got = file_.readAt(offset, window_.data(), bytes);
  if (got != bytes)
    raiseCorrupt(path_, offset + got, "the table ended inside its records (the file shrank while open)",
                 "read record");
  windowFirst_ = first;
  windowCount_ = count;
}

void DbfTable::markDirty(std::uint32_t recNo) {
  changed_ = true;
  // dirtyFirst_ 0 means nothing is dirty. Otherwise the range widens to cover recNo, and every
  // record inside it is rewritten, changed or not.
  if (dirtyFirst_ == 0) {
    dirtyFirst_ = dirtyLast_ = recNo;
  } else {
    dirtyFirst_ = std::min(dirtyFirst_, recNo);
    dirtyLast_ = std::max(dirtyLast_, recNo);
  }
}

void DbfTable::writeHeaderDateAndCount() {
  std::uint8_t seven[7];
  // Fills the seven header bytes from offset 1 with today's date and the on-disk record count.
  putDbfDateAndCount(seven, DATE(), diskCount_);
  file_.writeAt(1, seven, sizeof seven);
}

void DbfTable::flushRecords() {
  // The memo texts go out first, before the records that reference their blocks.
  if (memo_) memo_->flush();
  if (dirtyFirst_ == 0) return;
  std::size_t rl = layout_.recordLength;
  // The dirty range lies inside the loaded window, because loadWindow and appendBlank flush before
  // they move it.
  std::uint8_t* from = window_.data() + static_cast<std::size_t>(dirtyFirst_ - windowFirst_) * rl;
  std::size_t bytes = static_cast<std::size_t>(dirtyLast_ - dirtyFirst_ + 1) * rl;
  // More records than on disk means records were appended; the header count is updated once they
  // are written.
  bool appended = recCount_ != diskCount_;
  // The window has room for one byte after its last record: the end-of-file
  // byte goes out in the same write when the last record of the table is written.
  bool withEof = dirtyLast_ == recCount_;
  // The byte after the table's last record is either the unused next slot or the window's extra
  // byte.
  if (withEof) from[bytes] = kDbfEndOfFile;
  file_.writeAt(layout_.headerLength + static_cast<std::uint64_t>(dirtyFirst_ - 1) * rl, from,
                bytes + (withEof ? 1 : 0));
  dirtyFirst_ = dirtyLast_ = 0;
  if (appended) {
    diskCount_ = recCount_;
    writeHeaderDateAndCount();
  }
}

void DbfTable::appendBlank() {
  requireWritable("DBAPPEND");
  // 0xFFFFFFFF records is the most the 32-bit count can hold.
  if (recCount_ == 0xFFFFFFFFu) raise(ErrorKind::IOError, "the table holds the most records it can", "DBAPPEND", path_);
  std::uint32_t r = recCount_ + 1;
  // The new record takes the window's next slot when the window ends right before it and has room.
  // Otherwise dirty records are flushed, and an empty window starts at the new record.
  if (!(windowFirst_ && windowFirst_ + windowCount_ == r && windowCount_ < windowCapacity_)) {
    flushRecords();
    windowFirst_ = r;
    windowCount_ = 0;
  }
  std::uint8_t* slot = window_.data() + static_cast<std::size_t>(windowCount_) * layout_.recordLength;
  std::memcpy(slot, blank_.data(), blank_.size());
  ++windowCount_;
  recCount_ = r;
  current_ = r;
  record_ = slot;
  markDirty(r);
}

void DbfTable::appendRecord(const std::uint8_t* image) {
  appendBlank();
  // The whole image is copied over the blank record, its deletion flag included.
  std::memcpy(record_, image, layout_.recordLength);
}

void DbfTable::setDeleted(bool deleted) {
  requireWritable("DBDELETE");
  // At the end of the file there is no record to mark, and nothing happens.
  if (atEnd()) return;
  record_[0] = deleted ? kDbfDeleted : kDbfLive;
  markDirty(current_);
}

void DbfTable::putValue(std::size_t index, const Value& value) {
  requireWritable("FIELDPUT");
  if (atEnd()) raise(ErrorKind::InvalidArgument, "there is no current record (end of file)", "FIELDPUT", path_);
  // A type or width error raises before the record is marked dirty.
  encodeField(index, value, record_ + layout_.fields[index].offset);
  markDirty(current_);
}

std::uint8_t* DbfTable::recordForWrite(const char* operation) {
  requireWritable(operation);
  if (atEnd()) raise(ErrorKind::InvalidArgument, "there is no current record (end of file)", operation, path_);
  // Marked dirty before the caller writes, so bytes written through the returned pointer reach the
  // file at the next flush.
  markDirty(current_);
  return record_;
}

void DbfTable::fieldError(ErrorKind kind, std::size_t index, const Value& value, const std::string& why,
                          const char* operation) const {
  raise(kind, "field " + fieldShape(layout_.fields[index].desc) + " cannot take " + describeValue(value) + ": " + why,
        operation, path_);
}

void DbfTable::encodeField(std::size_t index, const Value& value, std::uint8_t* out) {
  const FieldDesc& f = layout_.fields[index].desc;
  std::size_t len = static_cast<std::size_t>(f.len);
  const char* op = "FIELDPUT";
  auto mismatch = [&] { fieldError(ErrorKind::TypeMismatch, index, value, "another type than the field", op); };
  switch (f.type) {
    case 'C': {
      if (!value.isChr()) mismatch();
      const std::string& s = value.chr();
      // Longer text is cut and shorter text is padded with blanks: "AB" into a C field of 5 gives
      // "AB   ".
      std::size_t n = std::min(len, s.size());
      copyShort(out, reinterpret_cast<const std::uint8_t*>(s.data()), n);
      fillShort(out + n, ' ', len - n);
      return;
    }
    case 'N':
    case 'F': {
      if (!value.isNum()) mismatch();
      // putFieldNumber returns false when the number does not fit the length and decimals, and
      // that raises DataWidth.
      if (!putFieldNumber(value.num(), f.len, f.dec, reinterpret_cast<char*>(out)))
        fieldError(ErrorKind::DataWidth, index, value, "the number is too wide for the field", op);
      return;
    }
    case 'D': {
      if (!value.isDate()) mismatch();
      if (putStoredDate(value.date(), out)) return;
      std::string s = value.date().dtos();
      // A dtos text of any length but 8 raises.
      if (s.size() != 8) fieldError(ErrorKind::DataWidth, index, value, "the year has more than four digits", op);
      std::memcpy(out, s.data(), 8);
      return;
    }
    case 'L':
      if (!value.isLogical()) mismatch();
      *out = value.logical() ? 'T' : 'F';
      return;
    case 'M':
      if (!value.isChr()) mismatch();
      encodeMemoText(index, value.chr(), out);
      return;
  }
  // A field type the switch does not know raises a type mismatch for every value.
  mismatch();
}

void DbfTable::encodeMemoText(std::size_t index, std::string_view text, std::uint8_t* out) {
  requireWritable("FIELDPUT");
  std::size_t len = static_cast<std::size_t>(layout_.fields[index].desc.len);
  // An empty text stores a blank reference and appends nothing to the memo file.
  if (text.empty()) {
    std::memset(out, ' ', len);
    return;
  }
  std::uint32_t block = memo_->append(text);
  char digits[16];
  // The block number is stored right-aligned: block 42 in a 10-byte field is eight blanks, then
  // "42".
  auto r = std::to_chars(digits, digits + sizeof digits, block);
  std::size_t n = static_cast<std::size_t>(r.ptr - digits);
  std::memset(out, ' ', len - n);
  std::memcpy(out + len - n, digits, n);
}

std::string DbfTable::memoText(std::size_t index) {
  std::string text;
  memoTextInto(index, text);
  return text;
}

void DbfTable::memoTextInto(std::size_t index, std::string& text) {
  text.clear();
  const DbfField& field = layout_.fields[index];
  const std::uint8_t* p = record_ + field.offset;
  std::size_t i = 0, len = static_cast<std::size_t>(field.desc.len);
  while (i < len && p[i] == ' ') ++i;
  // An all-blank reference means no memo text, and text stays empty.
  if (i == len) return;
  std::uint64_t block = 0;
  std::size_t digits = 0;
  // The reference must be blanks, then digits, then blanks: "      17  " gives block 17. Anything
  // else, or no digit, raises below.
  for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i, ++digits) block = block * 10 + (p[i] - '0');
  while (i < len && p[i] == ' ') ++i;
  // The field's file offset, reported in the errors below.
  std::uint64_t at = layout_.headerLength + static_cast<std::uint64_t>(current_ - 1) * layout_.recordLength +
                     field.offset;
  // Made only for an error: a memo read per record must not cost a string.
  auto where = [&] { return "record " + std::to_string(current_) + ", field " + field.desc.name; };
  if (i != len || digits == 0)
    raiseCorrupt(path_, at, where() + ": the memo reference \"" + std::string(reinterpret_cast<const char*>(p), len) +
                               "\" is not a block number",
                 "read memo");
  if (block == 0) raiseCorrupt(path_, at, where() + ": memo reference to block 0 (the memo header)", "read memo");
  if (block > 0xFFFFFFFFull) raiseCorrupt(path_, at, where() + ": memo block number out of range", "read memo");
  if (!memo_) raise(ErrorKind::Unsupported, where() + ": no memo file is open here", "read memo", path_);
  try {
    memo_->readInto(static_cast<std::uint32_t>(block), text);
  } catch (const RuntimeError& e) {
    ErrorInfo info = e.info();
    info.description = where() + " of " + path_ + ": " + info.description;
    throw RuntimeError(std::move(info));
  }
}

Value DbfTable::fieldValue(std::size_t index) {
  const DbfField& field = layout_.fields[index];
  const FieldDesc& f = field.desc;
  const char* p = reinterpret_cast<const char*>(record_ + field.offset);
  std::size_t len = static_cast<std::size_t>(f.len);
  switch (f.type) {
    // Character text keeps its trailing blanks.
    case 'C': return Value::chr(std::string(p, len));
    case 'N':
    case 'F': return Value::num(valNumber(p, len), f.len, f.dec);
    case 'D': return Value::date(storedDate(p));
    // T, t, Y and y read as true; any other byte, a blank included, reads as false.
    case 'L': return Value::logical(*p == 'T' || *p == 't' || *p == 'Y' || *p == 'y');
    case 'M': return Value::chr(memoText(index));
  }
  // A field type the switch does not know gives the default Value.
  return Value();
}

void DbfTable::readRecords(std::uint32_t first, std::uint32_t count, std::uint8_t* out) const {
  std::uint64_t offset = layout_.headerLength + static_cast<std::uint64_t>(first - 1) * layout_.recordLength;
  std::size_t bytes = static_cast<std::size_t>(count) * layout_.recordLength;
  std::size_t got = file_.readAt(offset, out, bytes);
  // A short read means the file ends before the records its count promises.
  if (got != bytes) raiseCorrupt(path_, offset + got, "the table ended inside its records", "__DBPACK");
}

bool DbfTable::pack() {
  requireWritable("__DBPACK");
  // Only an exclusively open table is packed, because its file is replaced.
  if (shared_) raise(ErrorKind::InvalidArgument, "a table must be open exclusively to be packed", "__DBPACK", path_);
  flushRecords();
  // The window is dropped: the records are read again from the file, and later from the packed
  // one.
  windowFirst_ = windowCount_ = 0;

  // The table is read in chunks, never whole. Until a deleted record turns up
  // nothing is written: a table without one keeps its bytes and its time.
  const std::size_t rl = layout_.recordLength;
  const std::uint32_t chunk = static_cast<std::uint32_t>(std::max<std::size_t>(1, kPackChunkBytes / rl));
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(chunk) * rl + 1);  // + the end-of-file byte
  auto anyDeleted = [&](std::uint32_t n) {
    for (std::uint32_t k = 0; k < n; ++k)
      if (buf[static_cast<std::size_t>(k) * rl] == kDbfDeleted) return true;
    return false;
  };
  // The first pass stops at the first chunk that holds a deleted record; firstChange is that
  // chunk's first record number.
  std::uint32_t firstChange = 1;
  for (; firstChange <= recCount_; firstChange += chunk) {
    std::uint32_t n = std::min(chunk, recCount_ - firstChange + 1);
    readRecords(firstChange, n, buf.data());
    if (anyDeleted(n)) break;
  }
  // With no deleted record, nothing is written and false is returned.
  if (firstChange > recCount_) {
    goTo(1);
    return false;
  }

  // The kept records go to a new file beside the table, which replaces the
  // table in one step once it is complete and on the disk: whatever stops the
  // pack, the path holds the old table or the packed one. The memo file is
  // shared by both (the records keep their block numbers) and is not touched.
  std::vector<std::uint8_t> head(layout_.headerLength);
  if (file_.readAt(0, head.data(), head.size()) != head.size())
    raiseCorrupt(path_, 0, "the file ended while its header was read", "__DBPACK");
  ReplacingWrite out(path_);
  std::uint64_t at = layout_.headerLength;
  std::uint32_t kept = 0;
  for (std::uint32_t first = 1; first <= recCount_;) {
    std::uint32_t n = std::min(chunk, recCount_ - first + 1);
    readRecords(first, n, buf.data());
    std::uint32_t live = 0;
    // Chunks before firstChange hold no deleted record and are written as they are.
    if (first < firstChange) {
      live = n;
    } else {
      for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint8_t* rec = buf.data() + static_cast<std::size_t>(k) * rl;
        if (rec[0] == kDbfDeleted) continue;
        // Kept records move down in place, so they form one run at the start of the buffer.
        if (live != k) std::memmove(buf.data() + static_cast<std::size_t>(live) * rl, rec, rl);
        ++live;
      }
    }
    first += n;
    std::size_t bytes = static_cast<std::size_t>(live) * rl;
    // The last chunk gets the end-of-file byte in the buffer's spare byte.
    if (first > recCount_) buf[bytes++] = kDbfEndOfFile;
    if (bytes) out.file().writeAt(at, buf.data(), bytes);
    at += bytes;
    kept += live;
  }
  // The header last, once the count is known: the table's own, with the new
  // count and date.
  putDbfDateAndCount(MutableBytes(head.data() + 1, 7), DATE(), kept);
  out.file().writeAt(0, head.data(), head.size());
  out.finish();

  file_.close();  // the system replaces no open file
  try {
    out.replace();
  } catch (...) {
    try {
      // After a failed replace, the table is reopened so the object still holds a handle on the
      // old file.
      reopenFile();  // the old table is still at the path
    } catch (...) {
      // The failed move is the error to report.
    }
    throw;
  }
  reopenFile();
  // Both counts become the kept count, which the new header already holds.
  recCount_ = diskCount_ = kept;
  goTo(1);
  return true;
}

void DbfTable::reopenFile() {
  try {
    // Reopened with the same sharing as before; an error is raised again with the pack named as
    // its operation.
    file_ = File::open(path_, FileAccess::ReadWrite, shared_ ? FileShare::DenyNone : FileShare::Exclusive);
  } catch (const RuntimeError& e) {
    ErrorInfo info = e.info();
    info.description = "the table could not be opened again after its pack: " + info.description;
    info.operation = "__DBPACK";
    throw RuntimeError(std::move(info));
  }
}

}  // namespace plat
