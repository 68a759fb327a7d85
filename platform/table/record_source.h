// What the index layer and the key-expression evaluator see of an open table:
// its fields, its current record and raw positioning. The DBF table of a work
// area implements it; tests can implement it over an in-memory record list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/value.h"
#include "platform/table/codepage.h"
#include "platform/table/field.h"

namespace plat {

class RecordSource {
 public:
  virtual ~RecordSource() = default;

  virtual const std::string& path() const = 0;   // the table file as opened
  virtual std::string alias() const = 0;          // upper case
  virtual CodePage codePage() const = 0;          // the table's code page (for key order)

  virtual std::size_t fieldCount() const = 0;
  virtual const FieldDesc& field(std::size_t index) const = 0;  // 0-based
  virtual int fieldIndex(std::string_view name) const = 0;      // 0-based, -1 when none; case ignored

  // Raw positioning, blind to the deleted setting. goTo(recCount() + 1) is the
  // phantom blank record (end of file), on which every field reads blank.
  virtual std::uint32_t recCount() const = 0;
  virtual void goTo(std::uint32_t recNo) = 0;
  virtual std::uint32_t recNo() const = 0;
  virtual bool isDeleted() const = 0;

  // The current record's field value, as FIELDGET gives it (memo text for M).
  virtual Value fieldValue(std::size_t index) = 0;

  // The field's bytes on the current record as the table file stores them
  // (field(index).len of them), for a source that keeps its records as such
  // bytes; nullptr for any other. Valid until the next positioning or write.
  // What key building reads instead of making a value per record.
  virtual const std::uint8_t* storedField(std::size_t index) { return nullptr; }
};

// Puts a source back on the record it stood on when this was made, also when
// an error unwinds past it (that error is then the one to report).
class RecordPositionGuard {
 public:
  explicit RecordPositionGuard(RecordSource& source) : source_(source), recNo_(source.recNo()) {}
  ~RecordPositionGuard() {
    try {
      source_.goTo(recNo_);
    } catch (...) {
      // The error that is unwinding, or none, is the one to report.
    }
  }
  RecordPositionGuard(const RecordPositionGuard&) = delete;
  RecordPositionGuard& operator=(const RecordPositionGuard&) = delete;

 private:
  RecordSource& source_;
  std::uint32_t recNo_;
};

// An index open on a work area's table. The NTX layer implements it; the work
// area owns it and closes it with the table.
class OpenIndex {
 public:
  virtual ~OpenIndex() = default;
  virtual const std::string& path() const = 0;
  // Rewrites the whole index from the table's records (every record, deleted
  // ones included), using the key expression the index holds.
  virtual void rebuild(RecordSource& table) = 0;
};

}  // namespace plat
