// Built-in number functions of key expressions: STR, STRZERO, VAL.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/table/functions_builtin.h"
#include "platform/table/numfmt.h"

namespace plat::fn {

namespace {

using Args = std::span<const Value>;

// Characters of the integer part of |v| once rounded to `dec` decimals, sign included.
int integerChars(double v, int dec) {
  double magnitude = std::fabs(v) + 0.5 * std::pow(10.0, -dec);
  char buf[400];
  int digits = std::snprintf(buf, sizeof buf, "%.0f", std::floor(magnitude));
  if (digits < 1) digits = 1;
  bool negative = v < 0 && std::fabs(v) >= 0.5 * std::pow(10.0, -dec);
  return digits + (negative ? 1 : 0);
}

std::string str(Args a, const char* function) {
  if (a.empty() || !a[0].isNum()) wrongArgument(function, 0, "a number");
  const Number& n = a[0].number();
  if (!std::isfinite(n.value)) wrongArgument(function, 0, "a finite number");
  if (!present(a, 1)) {
    if (!present(a, 2)) return strDefault(n);
    Number copy = n;
    copy.decimals = static_cast<int>(std::clamp<long long>(count(a, 2, function), 0, 99));
    if (copy.width > 0 && copy.decimals != n.decimals) copy.width = -1;
    return strDefault(copy);
  }
  long long width = count(a, 1, function);
  if (width <= 0) return "";
  checkTextLength(static_cast<std::size_t>(width), function);
  long long dec = present(a, 2) ? std::clamp<long long>(count(a, 2, function), 0, 99) : 0;
  return strNumber(n.value, static_cast<int>(width), static_cast<int>(dec));
}

// STRZERO: the blanks before the number become zeros, and a minus sign moves to
// the front (STRZERO(-5,4) = "-005").
std::string strZero(Args a) {
  std::string s = str(a, "STRZERO");
  bool negative = zeroFillSign(s);
  if (negative && !s.empty()) s[0] = '-';
  return s;
}

Value val(Args a) {
  const std::string& s = text(a, 0, "VAL");
  int decimals = 0;
  double v = valNumber(s, &decimals);
  // Width: sign and integer digits as written, plus point and decimals; at least 3.
  std::size_t i = s.find_first_not_of(' ');
  int chars = 0;
  if (i != std::string::npos) {
    if (s[i] == '-' || s[i] == '+') {
      ++chars;
      ++i;
    }
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      ++chars;
      ++i;
    }
  }
  int width = std::max(3, chars + (decimals > 0 ? decimals + 1 : 0));
  return Value::num(v, width, decimals);
}

}  // namespace

std::string strDefault(const Number& n) {
  if (!std::isfinite(n.value)) return std::string(10, '*');
  int dec = std::clamp(n.decimals, 0, 99);
  if (n.width > 0) return strNumber(n.value, n.width, dec);
  int intWidth = std::max(10, integerChars(n.value, dec));
  int width = intWidth + (dec > 0 ? dec + 1 : 0);
  checkTextLength(static_cast<std::size_t>(width), "STR");
  return strNumber(n.value, width, dec);
}

void addNumberFunctions(Add add) {
  add("STR", 1, 3, [](Args a, CallContext&) { return Value::chr(str(a, "STR")); });
  add("STRZERO", 1, 3, [](Args a, CallContext&) { return Value::chr(strZero(a)); });
  add("VAL", 1, 1, [](Args a, CallContext&) { return val(a); });
}

}  // namespace plat::fn
