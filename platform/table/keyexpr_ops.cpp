// Binary operators of key expressions.
//
// Types: text with text, number with number, date with number (+, -) or date
// (-, comparisons), logical with logical (comparisons). Any other mix is a
// TypeMismatch; nothing is coerced.
//
// Text comparison is the non-exact form: "=" is true when the right operand is
// empty or a prefix of the left one; <, >, <=, >= compare the left operand's
// first len(right) bytes with the right one under the process code page's
// collation; "==" compares every byte.
#include <algorithm>
#include <cmath>

#include "platform/base/error.h"
#include "platform/table/codepage.h"
#include "platform/table/keyexpr_ast.h"

namespace plat::keyexpr {

namespace {

const char* opName(BinOp op) {
  switch (op) {
    case BinOp::Add:
      return "+";
    case BinOp::Sub:
      return "-";
    case BinOp::Mul:
      return "*";
    case BinOp::Div:
      return "/";
    case BinOp::Mod:
      return "%";
    case BinOp::Pow:
      return "**";
    case BinOp::Eq:
      return "=";
    case BinOp::ExactEq:
      return "==";
    case BinOp::Ne:
      return "!=";
    case BinOp::Lt:
      return "<";
    case BinOp::Gt:
      return ">";
    case BinOp::Le:
      return "<=";
    case BinOp::Ge:
      return ">=";
    case BinOp::Contains:
      return "$";
  }
  return "?";
}

[[noreturn]] void mismatch(BinOp op, const Value& a, const Value& b) {
  raise(ErrorKind::TypeMismatch,
        std::string("operator ") + opName(op) + " does not apply to types " + a.typeLetter() + " and " +
            b.typeLetter(),
        "evaluate key expression");
}

Value number(BinOp op, double v, int decimals) {
  if (!std::isfinite(v))
    raise(ErrorKind::InvalidArgument, std::string("numeric overflow in operator ") + opName(op),
          "evaluate key expression");
  return Value::num(v, -1, std::clamp(decimals, 0, 99));
}

Value arithmetic(BinOp op, const Number& a, const Number& b) {
  int dec = std::max(a.decimals, b.decimals);
  switch (op) {
    case BinOp::Add:
      return number(op, a.value + b.value, dec);
    case BinOp::Sub:
      return number(op, a.value - b.value, dec);
    case BinOp::Mul:
      return number(op, a.value * b.value, a.decimals + b.decimals);
    case BinOp::Div:
    case BinOp::Mod:
      if (b.value == 0) raise(ErrorKind::InvalidArgument, "division by zero", "evaluate key expression");
      if (op == BinOp::Mod) return number(op, std::fmod(a.value, b.value), dec);
      // A quotient carries the decimals setting's default of 2, or more when an operand has more.
      return number(op, a.value / b.value, std::max(dec, 2));
    case BinOp::Pow:
      return number(op, std::pow(a.value, b.value), std::max(dec, 2));
    default:
      break;
  }
  return Value();
}

// "AB  " - "CD " = "ABCD   ": the left operand's trailing blanks move to the end.
std::string blankMovingConcat(const std::string& a, const std::string& b) {
  std::size_t keep = a.find_last_not_of(' ');
  keep = keep == std::string::npos ? 0 : keep + 1;
  std::string out = a.substr(0, keep);
  out += b;
  out.append(a.size() - keep, ' ');
  return out;
}

Value text(BinOp op, const std::string& a, const std::string& b) {
  switch (op) {
    case BinOp::Add:
    case BinOp::Sub:
      checkTextLength(a.size() + b.size(), opName(op));
      return Value::chr(op == BinOp::Add ? a + b : blankMovingConcat(a, b));
    case BinOp::ExactEq:
      return Value::logical(a == b);
    case BinOp::Eq:
    case BinOp::Ne: {
      bool eq = b.size() <= a.size() &&
                compareUnder(processCodePage(), std::string_view(a).substr(0, b.size()), b) == 0;
      return Value::logical(op == BinOp::Eq ? eq : !eq);
    }
    case BinOp::Contains:
      return Value::logical(b.find(a) != std::string::npos);
    case BinOp::Lt:
    case BinOp::Gt:
    case BinOp::Le:
    case BinOp::Ge: {
      std::string_view left = a;
      if (b.size() <= a.size()) left = left.substr(0, b.size());
      int c = compareUnder(processCodePage(), left, b);
      bool r = op == BinOp::Lt ? c < 0 : op == BinOp::Gt ? c > 0 : op == BinOp::Le ? c <= 0 : c >= 0;
      return Value::logical(r);
    }
    default:
      break;
  }
  mismatch(op, Value::chr(a), Value::chr(b));
}

// Comparison of two ordered scalars of one type (numbers, day numbers, logicals).
template <class T>
Value ordered(BinOp op, T a, T b) {
  switch (op) {
    case BinOp::Eq:
    case BinOp::ExactEq:
      return Value::logical(a == b);
    case BinOp::Ne:
      return Value::logical(a != b);
    case BinOp::Lt:
      return Value::logical(a < b);
    case BinOp::Gt:
      return Value::logical(a > b);
    case BinOp::Le:
      return Value::logical(a <= b);
    case BinOp::Ge:
      return Value::logical(a >= b);
    default:
      break;
  }
  return Value();
}

bool isComparison(BinOp op) {
  return op == BinOp::Eq || op == BinOp::ExactEq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Gt ||
         op == BinOp::Le || op == BinOp::Ge;
}

Date shift(Date d, double days, BinOp op) {
  if (d.empty()) return d;
  double j = static_cast<double>(d.julian) + (op == BinOp::Add ? std::trunc(days) : -std::trunc(days));
  if (!(j >= 1 && j <= 5373484))  // day numbers of years 1..9999 and a little around
    raise(ErrorKind::InvalidArgument, "date arithmetic leaves the calendar", "evaluate key expression");
  return Date{static_cast<std::int32_t>(j)};
}

}  // namespace

Value applyBinary(BinOp op, const Value& a, const Value& b) {
  if (a.isChr() && b.isChr()) return text(op, a.chr(), b.chr());
  if (a.isNum() && b.isNum()) {
    if (isComparison(op)) return ordered(op, a.num(), b.num());
    if (op != BinOp::Contains) return arithmetic(op, a.number(), b.number());
  }
  if (a.isDate() && b.isDate()) {
    if (isComparison(op)) return ordered(op, a.date().julian, b.date().julian);
    if (op == BinOp::Sub) return Value::num(static_cast<double>(a.date().julian) - b.date().julian);
  }
  if (a.isDate() && b.isNum() && (op == BinOp::Add || op == BinOp::Sub))
    return Value::date(shift(a.date(), b.num(), op));
  if (a.isNum() && b.isDate() && op == BinOp::Add) return Value::date(shift(b.date(), a.num(), op));
  if (a.isLogical() && b.isLogical() && isComparison(op)) return ordered(op, a.logical(), b.logical());
  mismatch(op, a, b);
}

}  // namespace plat::keyexpr
