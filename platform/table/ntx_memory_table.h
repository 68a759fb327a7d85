// An in-memory RecordSource for the index tests, fuzz targets, tools and
// benchmarks: fields, rows of values, deletion flags and a code page. Not part
// of the engine; header only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/table/record_source.h"

namespace plat {

// Rows are numbered from 1. The position may also be one past the last row, a record that reads
// blank values and is never deleted.
class MemoryTable : public RecordSource {
 public:
  MemoryTable(Layout fields, CodePage page = CodePage::EN, std::string path = "MEM.DBF")
      : fields_(std::move(fields)), page_(page), path_(std::move(path)) {}

  void add(std::vector<Value> row, bool deleted = false) {
    rows_.push_back(std::move(row));
    deleted_.push_back(deleted);
  }
  void setCodePage(CodePage page) { page_ = page; }
  // Takes a 1-based number: row(1) is rows_[0].
  std::vector<Value>& row(std::uint32_t recNo) { return rows_[recNo - 1]; }

  const std::string& path() const override { return path_; }
  std::string alias() const override { return "MEM"; }
  CodePage codePage() const override { return page_; }
  std::size_t fieldCount() const override { return fields_.size(); }
  const FieldDesc& field(std::size_t index) const override { return fields_[index]; }
  // Compares names with a-z folded to upper case, so "name" finds "NAME". Returns -1 when no field
  // matches.
  int fieldIndex(std::string_view name) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const std::string& f = fields_[i].name;
      if (f.size() != name.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < f.size() && same; ++k) {
        char a = f[k], b = name[k];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        same = a == b;
      }
      if (same) return static_cast<int>(i);
    }
    return -1;
  }
  std::uint32_t recCount() const override { return static_cast<std::uint32_t>(rows_.size()); }
  void goTo(std::uint32_t recNo) override {
    // Accepts 1 to recCount()+1. On an empty table only 1, the blank record, is accepted.
    if (recNo < 1 || recNo > rows_.size() + 1)
      raise(ErrorKind::InvalidArgument, "no such record", "goTo", path_);
    rec_ = recNo;
  }
  std::uint32_t recNo() const override { return rec_; }
  // The bounds test comes first, so deleted_ is never read for the record past the end.
  bool isDeleted() const override { return rec_ <= rows_.size() && deleted_[rec_ - 1]; }
  Value fieldValue(std::size_t index) override {
    if (rec_ <= rows_.size()) return rows_[rec_ - 1][index];
    const FieldDesc& f = fields_[index];  // the phantom record reads blank
    switch (f.type) {
      case 'N':
      case 'F':
        // A blank number keeps the field's length and decimals.
        return Value::num(0, f.len, f.dec);
      case 'D':
        return Value::date(Date{});
      case 'L':
        return Value::logical(false);
      case 'M':
        return Value::chr("");
      default:
        // Character fields, and any type not listed above, read as len spaces.
        return Value::chr(std::string(static_cast<std::size_t>(f.len), ' '));
    }
  }

 private:
  Layout fields_;
  CodePage page_;
  std::string path_;
  std::vector<std::vector<Value>> rows_;
  std::vector<bool> deleted_;
  // Starts at 1, which on an empty table is the blank record.
  std::uint32_t rec_ = 1;
};

// The same, giving its character fields' stored bytes as a DBF table does
// (RecordSource::storedField): what key building reads directly.
class StoredBytesTable : public MemoryTable {
 public:
  using MemoryTable::MemoryTable;
  const std::uint8_t* storedField(std::size_t index) override {
    // Returns null for fields that are not character fields and for the blank record. Otherwise it
    // returns the bytes of the row's stored value.
    if (field(index).type != 'C' || recNo() > recCount()) return nullptr;
    return reinterpret_cast<const std::uint8_t*>(row(recNo())[index].chr().data());
  }
};

}  // namespace plat
