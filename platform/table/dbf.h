// One open DBF table (file form: dbf_header.h) with its memo file (dbt.h,
// fpt.h): the record source of a work area.
//
// Invariants:
//   1. Every header check happens in open(), before anything is written; a
//      table that fails one is closed again untouched.
//   2. The current record is always inside the record window: a run of
//      consecutive records read (and written back) in one piece, so sequential
//      reading and appending cost one system call per window, not per record
//      or field.
//   3. Flushing writes, in this order: memo texts, the memo header's next free
//      block, the changed records, the end-of-file byte, the table header's
//      record count. A header never counts records (nor points at memo blocks)
//      that are not yet on disk.
//   4. A field write converts and checks the value before it touches the
//      record; a value that does not fit raises and leaves the record as it was.
//   5. The header's date and record count are rewritten when the table was
//      changed: at each flush that added records, and at close.
//   6. close() of a table written since open asks the system to put the memo
//      file and then the table on the disk (File::flush) before the handles go;
//      a table only read is closed without that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file.h"
#include "platform/table/dbf_header.h"
#include "platform/table/memo_file.h"
#include "platform/table/record_source.h"
#include "platform/table/scratch_memory.h"

namespace plat {

struct DbfOpenOptions {
  bool shared = false;    // false: exclusive
  bool readOnly = false;
  CodePage codePage = CodePage::EN;
  std::string alias;      // "" derives it from the file name
};

class DbfTable final : public RecordSource {
 public:
  // Opens `path` as given, and its memo file (base name + .dbt / .fpt by the
  // version byte) in the same mode when the table has memo fields. A sharing
  // violation on either comes out as the OsError; nothing stays open then.
  static std::unique_ptr<DbfTable> open(const std::string& path, const DbfOpenOptions& options);

  // Writes a new, empty table (and, for a layout with a memo field, its FPT),
  // replacing files of those names; nothing stays open.
  static void create(const std::string& path, const Layout& fields);

  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;
  ~DbfTable() override;  // closes; errors are dropped here, call close() to see them

  void flush();
  void close();

  // RecordSource
  const std::string& path() const override { return path_; }
  std::string alias() const override { return alias_; }
  CodePage codePage() const override { return codePage_; }
  std::size_t fieldCount() const override { return layout_.fields.size(); }
  const FieldDesc& field(std::size_t index) const override { return layout_.fields[index].desc; }
  int fieldIndex(std::string_view name) const override;
  std::uint32_t recCount() const override { return recCount_; }
  void goTo(std::uint32_t recNo) override;
  std::uint32_t recNo() const override { return current_; }
  bool isDeleted() const override { return current_ <= recCount_ && record_[0] == kDbfDeleted; }
  Value fieldValue(std::size_t index) override;
  const std::uint8_t* storedField(std::size_t index) override { return record_ + layout_.fields[index].offset; }

  // Beyond the record source
  std::uint8_t version() const { return layout_.version; }
  const DbfLayout& layout() const { return layout_; }
  bool readOnly() const { return readOnly_; }
  bool shared() const { return shared_; }
  bool atEnd() const { return current_ > recCount_; }
  std::size_t recordLength() const { return layout_.recordLength; }
  const std::uint8_t* currentRecord() const { return record_; }  // blank on the phantom record
  const std::string& memoPath() const { return memoPath_; }  // "" without memo file
  // This open's place among the process's opens: what tells two opens apart.
  std::uint64_t openNumber() const { return openNumber_; }

  // A blank record appended and made current.
  void appendBlank();
  // A complete record image (flag byte included) appended and made current.
  void appendRecord(const std::uint8_t* image);
  void setDeleted(bool deleted);   // nothing on the phantom record
  void putValue(std::size_t index, const Value& value);
  // The current record's bytes, marked changed, for fields written in place
  // through encodeField / encodeMemoText; the checks of a field write first.
  std::uint8_t* recordForWrite(const char* operation);

  // Converts `value` for field `index` into `out` (the field's length), as a
  // field write stores it; a memo text is written to the memo file here.
  // TypeMismatch / DataWidth name this table and the field; `out` is untouched then.
  void encodeField(std::size_t index, const Value& value, std::uint8_t* out);
  // Stores a memo text for field `index` (an M field) into `out` as a field
  // write of that text does: appended to the memo file, `out` gets its block
  // number; an empty text leaves the field blank.
  void encodeMemoText(std::size_t index, std::string_view text, std::uint8_t* out);
  // The memo text that field `index` of the current record references ("" when blank).
  std::string memoText(std::size_t index);
  // The same into `text`, so that a caller reading a text per record can keep one buffer.
  void memoTextInto(std::size_t index, std::string& text);

  // Removes the records marked deleted; exclusive and writable only. Without
  // a deleted record nothing is written. Otherwise the kept records are
  // written whole to the temporary file beside the table, which is flushed and
  // then moved over the table in one step; the table is then open on the new
  // file, in the same mode, at record 1. The memo file is not touched.
  // True when records were removed.
  bool pack();

 private:
  DbfTable() = default;

  void requireWritable(const char* operation) const {
    if (readOnly_) refuseWrite(operation);
  }
  [[noreturn]] void refuseWrite(const char* operation) const;
  std::uint8_t* windowSlot(std::uint32_t recNo);
  void loadWindow(std::uint32_t recNo);
  void markDirty(std::uint32_t recNo);
  void flushRecords();
  void readRecords(std::uint32_t first, std::uint32_t count, std::uint8_t* out) const;
  void reopenFile();
  void writeHeaderDateAndCount();
  void checkFlag(std::uint32_t recNo) const;
  [[noreturn]] void fieldError(ErrorKind kind, std::size_t index, const Value& value, const std::string& why,
                               const char* operation) const;

  File file_;
  std::unique_ptr<MemoFile> memo_;
  std::string path_;
  std::string memoPath_;
  std::string alias_;
  CodePage codePage_ = CodePage::EN;
  bool shared_ = false;
  bool readOnly_ = false;
  DbfLayout layout_;
  std::vector<std::string> upperNames_;

  std::uint32_t recCount_ = 0;    // records, appended ones included
  std::uint32_t diskCount_ = 0;   // records the on-disk header counts
  bool changed_ = false;          // any write since open: the header date is renewed
  std::uint64_t openNumber_ = 0;  // this open's place among the process's opens

  // Record window: records [windowFirst_, windowFirst_ + windowCount_).
  ScratchBuffer window_;  // not cleared (scratch_memory.h); one byte more than the records
  std::uint32_t windowCapacity_ = 1;
  std::uint32_t windowFirst_ = 0;  // 0: empty
  std::uint32_t windowCount_ = 0;
  std::uint32_t dirtyFirst_ = 0;   // 0: nothing to write back
  std::uint32_t dirtyLast_ = 0;

  std::vector<std::uint8_t> blank_;  // the phantom record
  std::uint32_t current_ = 1;
  std::uint8_t* record_ = nullptr;   // the current record's bytes
};

}  // namespace plat
