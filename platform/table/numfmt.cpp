// Decimal formatting of numbers. The value is first written as the shortest
// decimal text that reads back as the same double (so 2.675 is "2.675", not
// the binary 2.67499999...), and that text is rounded half away from zero.
//
// Field writes and reads run once per numeric field of every carried record,
// so both directions have an exact fast path for ordinary values:
//   - formatting: x = |value| x 10^dec, when x is below 2^52 and its fraction
//     is not within a few units in the last place of one half, rounds the same
//     as the shortest decimal text would; it is then printed as an integer.
//   - reading: up to 15 significant digits make an exact integer mantissa, and
//     one division by an exact power of ten is correctly rounded.
// Everything else takes the general path through the decimal text.
#include "platform/table/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

constexpr int kMaxText = 400;  // the longest fixed text of a double, with room to round

// Writes |value| rounded to `dec` decimals as "<int>[.<dec digits>]", with a
// leading '-' when the rounded value is not zero and value is negative.
// Returns the length, or -1 when the value is not finite.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The fast path of formatFixed; -2 when the value needs the general path.
int formatFixedFast(double magnitude, bool negative, int dec, char* out) {
  if (dec > 15) return -2;
  double x = magnitude * kPow10[dec];
  if (!(x < 4503599627370496.0)) return -2;  // 2^52
  double whole = std::floor(x);
  double frac = x - whole;
  double margin = x * 1e-14 + 1e-12;
  if (std::fabs(frac - 0.5) <= margin) return -2;
  std::uint64_t n = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
  char digits[24];
  int count = 0;
  for (; n > 0xFFFFFFFFu; n /= 10) digits[count++] = static_cast<char>('0' + n % 10);
  std::uint32_t small = static_cast<std::uint32_t>(n);  // 32-bit division for the rest
  do {
    digits[count++] = static_cast<char>('0' + small % 10);
    small /= 10;
  } while (small != 0);
  while (count < dec + 1) digits[count++] = '0';  // "0.05": a leading zero before the point
  bool zero = true;
  for (int i = 0; i < count; ++i) zero = zero && digits[i] == '0';
  int len = 0;
  if (negative && !zero) out[len++] = '-';
  for (int i = count - 1; i >= dec; --i) out[len++] = digits[i];
  if (dec > 0) {
    out[len++] = '.';
    for (int i = dec - 1; i >= 0; --i) out[len++] = digits[i];
  }
  return len;
}

int formatFixed(double value, int dec, char* out) {
  if (!std::isfinite(value)) return -1;
  if (dec < 0) dec = 0;
  if (dec > 60) dec = 60;
  bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  int fast = formatFixedFast(magnitude, negative, dec, out);
  if (fast != -2) return fast;

  char raw[kMaxText];
  auto res = std::to_chars(raw, raw + sizeof raw, magnitude, std::chars_format::fixed);
  if (res.ec != std::errc()) return -1;
  int rawLen = static_cast<int>(res.ptr - raw);
  int point = rawLen;
  for (int i = 0; i < rawLen; ++i)
    if (raw[i] == '.') { point = i; break; }

  // digits = integer digits followed by exactly `dec` fraction digits.
  char digits[kMaxText + 64];
  int n = 0;
  digits[n++] = '0';  // room for a carry out of the top digit
  for (int i = 0; i < point; ++i) digits[n++] = raw[i];
  int fracAvail = point < rawLen ? rawLen - point - 1 : 0;
  for (int k = 0; k < dec; ++k) digits[n++] = k < fracAvail ? raw[point + 1 + k] : '0';
  if (fracAvail > dec && raw[point + 1 + dec] >= '5') {
    int i = n - 1;
    while (digits[i] == '9') digits[i--] = '0';
    ++digits[i];
  }
  int intEnd = n - dec;  // digits[0, intEnd) is the integer part
  int start = 0;
  while (start < intEnd - 1 && digits[start] == '0') ++start;

  bool zero = true;
  for (int i = start; i < n; ++i)
    if (digits[i] != '0') { zero = false; break; }

  int len = 0;
  if (negative && !zero) out[len++] = '-';
  for (int i = start; i < intEnd; ++i) out[len++] = digits[i];
  if (dec > 0) {
    out[len++] = '.';
    for (int i = intEnd; i < n; ++i) out[len++] = digits[i];
  }
  return len;
}

std::string padLeft(const char* text, int len, int width) {
  std::string s(static_cast<std::size_t>(width - len), ' ');
  s.append(text, static_cast<std::size_t>(len));
  return s;
}

}  // namespace

std::string strNumber(double value, int width, int decimals) {
  if (width <= 0) return {};
  if (decimals < 0) decimals = 0;
  char text[kMaxText + 128];
  for (int d = decimals; d >= 0; --d) {
    int len = formatFixed(value, d, text);
    if (len < 0) break;
    if (len <= width) return padLeft(text, len, width);
  }
  return std::string(static_cast<std::size_t>(width), '*');
}

bool putFieldNumber(double value, int len, int dec, char* out) {
  if (len <= 0) return false;
  char text[kMaxText + 128];
  int n = formatFixed(value, dec, text);
  if (n < 0 || n > len) return false;
  std::memset(out, ' ', static_cast<std::size_t>(len - n));
  std::memcpy(out + (len - n), text, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> fieldNumberText(double value, int len, int dec) {
  if (len <= 0) return std::nullopt;
  std::string s(static_cast<std::size_t>(len), ' ');
  if (!putFieldNumber(value, len, dec, s.data())) return std::nullopt;
  return s;
}

double valNumber(const std::string& text, int* decimals) { return valNumber(text.data(), text.size(), decimals); }

double valNumber(const char* text, std::size_t length, int* decimals) {
  std::size_t i = 0, end = length;
  while (i < end && text[i] == ' ') ++i;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // Field texts are at most 255 bytes; longer digit runs are cut (their
  // further digits could not change a double that is already out of range).
  char clean[520];
  int n = 0, frac = 0;
  bool point = false, anyDigit = false;
  constexpr int kRoom = 512;
  for (; i < end && n < kRoom; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      clean[n++] = c;
      if (point) ++frac;
    } else if (c == '.' && !point) {
      point = true;
      clean[n++] = '.';
    } else {
      break;
    }
  }
  if (decimals) *decimals = frac;
  if (!anyDigit) return 0.0;
  int significant = 0;
  std::uint64_t mantissa = 0;
  bool leading = true;
  for (int k = 0; k < n; ++k) {
    if (clean[k] == '.') continue;
    if (leading && clean[k] == '0') continue;
    leading = false;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(clean[k] - '0');
    ++significant;
  }
  if (significant <= 15 && frac <= 22) {
    double exact = static_cast<double>(mantissa) / kPow10[frac];
    if (exact == 0) return 0.0;
    return negative ? -exact : exact;
  }
  double v = 0;
  const char* first = clean;
  if (clean[0] == '.') {  // from_chars wants a digit before the point
    std::memmove(clean + 1, clean, static_cast<std::size_t>(n));
    clean[0] = '0';
    ++n;
  }
  auto res = std::from_chars(first, clean + n, v, std::chars_format::fixed);
  if (res.ec != std::errc()) return 0.0;
  if (v == 0) return 0.0;
  return negative ? -v : v;
}

bool canonicalFieldNumber(const std::uint8_t* p, int len, int dec) {
  auto digit = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
  int i = 0;
  while (i < len && p[i] == ' ') ++i;
  if (i == len) return false;
  bool negative = p[i] == '-';
  if (negative) ++i;
  int intStart = i;
  while (i < len && digit(p[i])) ++i;
  int intDigits = i - intStart;
  if (intDigits == 0 || (intDigits > 1 && p[intStart] == '0')) return false;
  int significant = p[intStart] == '0' ? 0 : intDigits;
  bool nonZero = significant > 0;
  if (dec > 0) {
    if (i != len - dec - 1 || p[i] != '.') return false;
    for (++i; i < len; ++i) {
      if (!digit(p[i])) return false;
      if (nonZero || p[i] != '0') {
        nonZero = true;
        ++significant;  // digits from the first non-zero one on
      }
    }
  }
  if (i != len || significant > 15) return false;
  return !negative || nonZero;
}

bool zeroFillSign(std::string& text) {
  for (char& c : text) {
    if (c == ' ') {
      c = '0';
    } else if (c == '-') {
      c = '0';
      return true;
    } else {
      break;
    }
  }
  return false;
}

}  // namespace plat
