// Built-in text functions of key expressions. Byte semantics throughout: a
// "character" is one byte of the table's code page.
#include <algorithm>

#include "platform/base/error.h"
#include "platform/table/codepage.h"
#include "platform/table/functions_builtin.h"
#include "platform/table/settings.h"

namespace plat::fn {

namespace {

using Args = std::span<const Value>;

std::string rtrim(std::string s) {
  // Only blanks are stripped. An all-blank or empty text gives npos and is erased from 0, leaving
  // "".
  std::size_t end = s.find_last_not_of(' ');
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

std::string ltrim(std::string s) {
  std::size_t begin = s.find_first_not_of(' ');
  s.erase(0, begin == std::string::npos ? s.size() : begin);
  return s;
}

// A count argument that makes a text, checked against the text limit.
std::size_t lengthArg(Args a, std::size_t i, const char* function) {
  // Zero, negative and NaN counts all give an empty result, so SPACE(-3) is "". Larger counts are
  // checked against kMaxTextBytes.
  long long n = count(a, i, function);
  if (n <= 0) return 0;
  checkTextLength(static_cast<std::size_t>(n), function);
  return static_cast<std::size_t>(n);
}

Value substr(Args a, CallContext&) {
  const std::string& s = text(a, 0, "SUBSTR");
  long long start = count(a, 1, "SUBSTR");
  long long len = static_cast<long long>(s.size());
  // A positive start is 1-based, 0 acts as 1, and a negative start counts back from the end,
  // floored at the first byte. SUBSTR("ABCDE",-2) starts at index 3 and gives "DE";
  // SUBSTR("ABCDE",-9) starts at 0.
  long long pos = start > 0 ? start - 1 : start == 0 ? 0 : std::max(0LL, len + start);
  if (pos >= len) return Value::chr("");
  long long n = len - pos;
  // Without a third argument the rest of the text is taken. SUBSTR("ABCDE",2,3) keeps min(4,3) = 3
  // bytes, "BCD".
  if (present(a, 2)) n = std::min(n, count(a, 2, "SUBSTR"));
  if (n <= 0) return Value::chr("");
  return Value::chr(s.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(n)));
}

Value left(Args a, CallContext&) {
  const std::string& s = text(a, 0, "LEFT");
  long long n = count(a, 1, "LEFT");
  if (n <= 0) return Value::chr("");
  return Value::chr(s.substr(0, static_cast<std::size_t>(std::min<long long>(n, s.size()))));
}

Value right(Args a, CallContext&) {
  const std::string& s = text(a, 0, "RIGHT");
  long long n = count(a, 1, "RIGHT");
  if (n <= 0) return Value::chr("");
  // A count at or above the length returns the whole text. RIGHT("ABCDE",2) takes the bytes from
  // index 3, giving "DE".
  if (n >= static_cast<long long>(s.size())) return Value::chr(s);
  return Value::chr(s.substr(s.size() - static_cast<std::size_t>(n)));
}

// The text PADR/PADL/PADC pad: a number without its leading blanks, a date as DTOC.
std::string padSubject(Args a, const char* function) {
  if (a.empty()) wrongArgument(function, 0, "a text, number or date");
  const Value& v = a[0];
  if (v.isChr()) return v.chr();
  // strDefault right-aligns the number in its width, so the leading blanks are dropped before
  // padding.
  if (v.isNum()) return ltrim(strDefault(v.number()));
  if (v.isDate()) return DTOC(v.date());
  wrongArgument(function, 0, "a text, number or date");
}

enum class Side { Right, Left, Centre };

Value pad(Args a, Side side, const char* function) {
  std::string s = padSubject(a, function);
  std::size_t n = lengthArg(a, 1, function);
  char fill = ' ';
  if (present(a, 2)) {
    const std::string& f = text(a, 2, function);
    // Only the first byte of the fill text is used; an empty fill text keeps the blank.
    if (!f.empty()) fill = f[0];
  }
  // A subject as long as the width or longer is cut to its first n bytes, whichever side pads.
  if (s.size() >= n) return Value::chr(s.substr(0, n));
  std::size_t extra = n - s.size();
  switch (side) {
    case Side::Right:
      return Value::chr(s + std::string(extra, fill));
    case Side::Left:
      return Value::chr(std::string(extra, fill) + s);
    case Side::Centre:
      break;
  }
  // For PADC("AB",5), extra is 3, so one fill byte goes before and two after, giving " AB  ".
  std::size_t before = extra / 2;  // an odd byte of fill goes to the right
  return Value::chr(std::string(before, fill) + s + std::string(extra - before, fill));
}

Value replicate(Args a, CallContext&) {
  const std::string& s = text(a, 0, "REPLICATE");
  long long n = count(a, 1, "REPLICATE");
  if (n <= 0 || s.empty()) return Value::chr("");
  // The count is tested before multiplying so that s.size() * n cannot overflow, and a count this
  // large gets the same over-limit error. For a 3-byte text, n up to 21846 passes here; the exact
  // product check below then rejects 21846, which makes 65538 bytes.
  if (static_cast<unsigned long long>(n) > kMaxTextBytes / s.size() + 1)
    checkTextLength(kMaxTextBytes + 1, "REPLICATE");
  checkTextLength(s.size() * static_cast<std::size_t>(n), "REPLICATE");
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) out += s;
  return Value::chr(std::move(out));
}

Value transform(Args a, CallContext&) {
  // Reading argument 2 first also proves that two arguments are present, so a[0] below exists.
  const std::string& picture = text(a, 1, "TRANSFORM");
  std::string p = rtrim(ltrim(picture));
  // Only the picture "@!" is served, with surrounding blanks ignored, and it upper-cases a text.
  // Every other picture raises Unsupported.
  if (p == "@!") {
    if (!a[0].isChr()) wrongArgument("TRANSFORM", 0, "a text for the picture @!");
    return Value::chr(UPPER(a[0].chr()));
  }
  raise(ErrorKind::Unsupported, "TRANSFORM picture \"" + picture + "\" is not supported", "TRANSFORM");
}

}  // namespace

void addTextFunctions(Add add) {
  add("UPPER", 1, 1, [](Args a, CallContext&) { return Value::chr(UPPER(text(a, 0, "UPPER"))); });
  add("LOWER", 1, 1, [](Args a, CallContext&) { return Value::chr(LOWER(text(a, 0, "LOWER"))); });
  add("SUBSTR", 2, 3, substr);
  add("LEFT", 2, 2, left);
  add("RIGHT", 2, 2, right);
  add("PADR", 2, 3, [](Args a, CallContext&) { return pad(a, Side::Right, "PADR"); });
  add("PADL", 2, 3, [](Args a, CallContext&) { return pad(a, Side::Left, "PADL"); });
  add("PADC", 2, 3, [](Args a, CallContext&) { return pad(a, Side::Centre, "PADC"); });
  add("TRIM", 1, 1, [](Args a, CallContext&) { return Value::chr(rtrim(text(a, 0, "TRIM"))); });
  add("RTRIM", 1, 1, [](Args a, CallContext&) { return Value::chr(rtrim(text(a, 0, "RTRIM"))); });
  add("LTRIM", 1, 1, [](Args a, CallContext&) { return Value::chr(ltrim(text(a, 0, "LTRIM"))); });
  add("ALLTRIM", 1, 1, [](Args a, CallContext&) { return Value::chr(ltrim(rtrim(text(a, 0, "ALLTRIM")))); });
  add("SPACE", 1, 1,
      [](Args a, CallContext&) { return Value::chr(std::string(lengthArg(a, 0, "SPACE"), ' ')); });
  add("REPLICATE", 2, 2, replicate);
  add("LEN", 1, 1,
      [](Args a, CallContext&) { return Value::num(static_cast<double>(text(a, 0, "LEN").size())); });
  add("TRANSFORM", 2, 2, transform);
}

}  // namespace plat::fn
