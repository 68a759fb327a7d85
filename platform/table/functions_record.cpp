// Built-in functions about the keyed record, and DESCEND.
#include "platform/table/functions_builtin.h"

namespace plat::fn {

namespace {

using Args = std::span<const Value>;

// A value of the same kind that sorts in reverse: each byte b of a text becomes
// (256 - b) mod 256 (so CHR(0) stays CHR(0)), a number its negation, a date the
// negated day number, a logical its opposite.
Value descend(Args a, CallContext&) {
  if (a.empty()) wrongArgument("DESCEND", 0, "a value");
  const Value& v = a[0];
  if (v.isChr()) {
    std::string s = v.chr();
    for (char& c : s) c = static_cast<char>((256 - static_cast<unsigned char>(c)) & 0xFF);
    return Value::chr(std::move(s));
  }
  if (v.isNum()) return Value::num(-v.num(), v.number().width, v.number().decimals);
  if (v.isDate()) return Value::num(-static_cast<double>(v.date().julian));
  if (v.isLogical()) return Value::logical(!v.logical());
  wrongArgument("DESCEND", 0, "a text, number, date or logical");
}

}  // namespace

void addRecordFunctions(Add add) {
  add("RECNO", 0, 0, [](Args, CallContext& c) { return Value::num(c.table.recNo(), 7, 0); });
  add("DELETED", 0, 0, [](Args, CallContext& c) { return Value::logical(c.table.isDeleted()); });
  add("DESCEND", 1, 1, descend);
}

}  // namespace plat::fn
