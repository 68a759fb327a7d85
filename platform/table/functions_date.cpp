// Built-in date functions of key expressions. DTOC and CTOD follow the
// process's date format, so a key built on them depends on that setting.
#include "platform/table/functions_builtin.h"
#include "platform/table/settings.h"

namespace plat::fn {

namespace {

using Args = std::span<const Value>;

enum class Part { Year, Month, Day };

Value datePart(Args a, Part part, const char* function) {
  Date d = date(a, 0, function);
  int y = 0, m = 0, dd = 0;
  d.toYmd(y, m, dd);
  switch (part) {
    case Part::Year:
      return Value::num(y, 5, 0);
    case Part::Month:
      return Value::num(m, 3, 0);
    case Part::Day:
      break;
  }
  return Value::num(dd, 3, 0);
}

}  // namespace

void addDateFunctions(Add add) {
  add("DTOS", 1, 1, [](Args a, CallContext&) { return Value::chr(date(a, 0, "DTOS").dtos()); });
  add("DTOC", 1, 1, [](Args a, CallContext&) { return Value::chr(DTOC(date(a, 0, "DTOC"))); });
  add("CTOD", 1, 1, [](Args a, CallContext&) { return Value::date(CTOD(text(a, 0, "CTOD"))); });
  add("YEAR", 1, 1, [](Args a, CallContext&) { return datePart(a, Part::Year, "YEAR"); });
  add("MONTH", 1, 1, [](Args a, CallContext&) { return datePart(a, Part::Month, "MONTH"); });
  add("DAY", 1, 1, [](Args a, CallContext&) { return datePart(a, Part::Day, "DAY"); });
}

}  // namespace plat::fn
