// Key expressions: the text an index stores to say how a record's key is made
// ("UPPER(NAZIV)", "STR(BROJ,6)+DTOS(DATUM)", "YU_INDEX(NAZIV)").
//
// Language (case-insensitive identifiers; blanks between tokens ignored):
//   literals   "abc" 'abc' [abc]  12  12.50  .5  .T. .F. .Y. .N.
//   fields     NAME  FIELD->NAME  _FIELD->NAME  alias->NAME  (all: a field of the keyed table)
//   calls      NAME(arg, ...)  of a function in the registry (functions.h); IIF/IF(c, a, b)
//   operators, highest first, left-associative within a level:
//     ( ) calls, unary - +  |  ** ^  |  * / %  |  + -  |  = == != <> # < > <= >= $  |
//     .NOT. !  |  .AND.  |  .OR.
// There is no macro expansion (&), no assignment and no access to anything but
// the keyed record and the registered functions.
//
// Limits, so that a damaged or hostile index file cannot exhaust the process:
// the text is at most kMaxKeyExpressionBytes, nesting at most kMaxKeyExpressionDepth,
// and no text value grows beyond kMaxTextBytes (functions.h).
//
// Errors are RuntimeErrors: Syntax (malformed text), UndefinedName (a name that
// is neither a field of the table nor a registered function), TypeMismatch
// (operands or arguments of the wrong type). The description quotes the
// expression, and the error's file is the index file when one was given.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/value.h"
#include "platform/table/record_source.h"

namespace plat {

inline constexpr std::size_t kMaxKeyExpressionBytes = 255;
inline constexpr int kMaxKeyExpressionDepth = 64;

namespace keyexpr {
struct Node;
}
struct FunctionEntry;

class KeyExpression {
 public:
  // Compiles `text` against the fields of `table`. `file` names the index file
  // the text came from, for error messages ("" when none).
  static KeyExpression compile(std::string_view text, const RecordSource& table, std::string file = {});

  // The value on the table's current record.
  Value evaluate(RecordSource& table) const;

  // The character key of the current record, cut or blank-padded to `size`
  // bytes as a character index key is, written to `out` straight from the
  // record's stored bytes: for an expression that is a character field or
  // UPPER() of one, or an application function with a key writer of one
  // (functions.h), over a table that gives its stored bytes
  // (RecordSource::storedField). False, with nothing written, when the value
  // has to be evaluated instead. Gives exactly the bytes evaluate() would.
  bool writeCharacterKey(RecordSource& table, std::uint8_t* out, std::size_t size) const;

  const std::string& text() const { return text_; }
  const std::string& file() const { return file_; }

 private:
  KeyExpression() = default;
  enum class Direct { None, Field, UpperField, TextFunctionOfField };  // what writeCharacterKey can serve

  std::shared_ptr<const keyexpr::Node> root_;
  Direct direct_ = Direct::None;
  std::size_t directField_ = 0;
  const FunctionEntry* directFunction_ = nullptr;  // TextFunctionOfField's
  std::string text_;
  std::string file_;
};

}  // namespace plat
