/*
 * Checks the number formatting against fixed cases and against slow reference computations, and
 * adds one test for the date and time texts of the settings. The STR and field cases pin rounding
 * of the decimal value half away from zero, right alignment, asterisks and the absence of "-0".
 * The random tests compare strNumber with referenceText and valNumber with strtod over many
 * values, so both the fast paths and the general paths run. The canonical test draws random field
 * bytes and requires that every string canonicalFieldNumber accepts is stored back byte for byte
 * by putFieldNumber of its value.
 */
#include "platform/table/numfmt.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/table/settings.h"

namespace plat {
namespace {

struct StrCase {
  double value;
  int width, dec;
  const char* text;
};

TEST(NumberFormat, StrRoundsTheDecimalValueAndAligns) {
  // When decimals do not fit, strNumber drops them one at a time. For 99.96 in width 4, "99.96"
  // needs 5 and "100.0" needs 5, so it falls to 0 decimals and returns " 100".
  const std::vector<StrCase> cases = {
      {2.675, 6, 2, "  2.68"},       // the decimal value, not the binary 2.67499...
      {1.005, 5, 2, " 1.01"},
      {-2.675, 6, 2, " -2.68"},      // half away from zero
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {12.5, 8, 2, "   12.50"},
      {0.5, 5, 2, " 0.50"},          // a leading 0 below 1
      {0, 5, 2, " 0.00"},
      {-0.001, 6, 2, "  0.00"},      // never "-0.00"
      {-0.4, 3, 0, "  0"},
      {-5, 4, 0, "  -5"},
      {123.45, 2, 0, "**"},          // integer part does not fit
      {123.456, 5, 2, "123.5"},      // only the decimals do not fit
      {99.96, 4, 2, " 100"},
      {999.96, 5, 2, " 1000"},
      {1e300, 5, 0, "*****"},
      {123.45, 13, 2, "       123.45"},
      {0.1 + 0.2, 6, 2, "  0.30"},
  };
  for (const StrCase& c : cases) EXPECT_EQ(strNumber(c.value, c.width, c.dec), c.text) << c.value;
  // formatFixed returns -1 for NaN, so the decimals loop stops and the whole width is asterisks.
  EXPECT_EQ(strNumber(NAN, 4, 0), "****");
}

TEST(NumberFormat, FieldTextNeverDropsDecimalsOrStoresAsterisks) {
  EXPECT_EQ(fieldNumberText(12.5, 8, 2), "   12.50");
  EXPECT_EQ(fieldNumberText(0, 3, 0), "  0");
  // -0.004 rounds to 0.00, so no sign is written.
  EXPECT_EQ(fieldNumberText(-0.004, 5, 2), " 0.00");
  EXPECT_EQ(fieldNumberText(999.99, 6, 2), "999.99");
  EXPECT_EQ(fieldNumberText(-99.99, 6, 2), "-99.99");
  EXPECT_EQ(fieldNumberText(1000, 6, 2), std::nullopt);    // 1000.00 needs 7
  EXPECT_EQ(fieldNumberText(999.995, 6, 2), std::nullopt); // rounds up to 1000.00
  EXPECT_EQ(fieldNumberText(-100, 3, 0), std::nullopt);
  EXPECT_EQ(fieldNumberText(INFINITY, 10, 0), std::nullopt);
}

TEST(NumberFormat, ValReadsLikeTheRuntime) {
  struct Case { const char* text; double value; int dec; };
  const std::vector<Case> cases = {
      {"  12.50", 12.5, 2}, {"12A12", 12, 0}, {"A1", 0, 0}, {"", 0, 0},      {"-5", -5, 0},
      {"1.2.3", 1.2, 1},    {".5", 0.5, 1},   {"   ", 0, 0}, {"*****", 0, 0}, {"-0.00", 0, 2},
  };
  for (const Case& c : cases) {
    // -1 cannot be a count of decimals, so a passing check shows that valNumber wrote the count.
    int dec = -1;
    EXPECT_EQ(valNumber(c.text, &dec), c.value) << c.text;
    EXPECT_EQ(dec, c.dec) << c.text;
  }
  // "-0" takes the exact path, whose zero result is returned as +0.0.
  EXPECT_FALSE(std::signbit(valNumber("-0")));
}

// The decimal-text rounding, written the slow and obvious way.
std::string referenceText(double v, int dec) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
  std::string text(buf, r.ptr);
  std::size_t point = text.find('.');
  std::string ip = text.substr(0, point), fp = point == std::string::npos ? "" : text.substr(point + 1);
  // Only the first dropped digit decides the rounding. For 2.675 with dec 2, fp is "675", so up is
  // true, fp becomes "67" and digits becomes "0267".
  bool up = fp.size() > static_cast<std::size_t>(dec) && fp[dec] >= '5';
  fp.resize(dec, '0');
  // The leading "0" takes a carry out of the top digit. 99.96 with dec 1 gives "0999", which
  // rounds up to "1000" and prints "100.0".
  std::string digits = "0" + ip + fp;
  if (up) {
    std::size_t i = digits.size();
    while (digits[--i] == '9') digits[i] = '0';
    ++digits[i];
  }
  std::string out = digits.substr(0, digits.size() - dec);
  while (out.size() > 1 && out[0] == '0') out.erase(0, 1);
  if (dec) {
    out += '.';
    out.append(digits, digits.size() - static_cast<std::size_t>(dec), static_cast<std::size_t>(dec));
  }
  // The sign is added only when some digit is not zero, as in formatFixed.
  if (std::signbit(v) && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
  return out;
}

TEST(NumberFormat, FastPathsAgreeWithTheDecimalText) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 200000; ++i) {
    int dec = static_cast<int>(rng() % 6);
    // The scale runs from 1e-3 to 1e10, so with up to 5 decimals some products pass 2^52 and go
    // through the general path.
    double scale = std::pow(10.0, static_cast<int>(rng() % 14) - 3);
    double v;
    if (i % 3 == 0) {  // values on a half: n.5 / 10^dec, the hard cases
      // This is (k + 0.5) / 10^dec, a value whose first dropped digit is 5. With k = 267 and dec 2
      // it gives 2.675.
      v = (static_cast<double>(rng() % 2000000) + 0.5) / std::pow(10.0, dec + 1) * 10;
    } else {
      v = static_cast<double>(rng() % 100000000) / 1e4 * scale;
    }
    if (rng() % 2) v = -v;
    std::string expected = referenceText(v, dec);
    std::string got = strNumber(v, 40, dec);
    // Width 40 holds every value drawn here, so stripping the blanks leaves the full text.
    ASSERT_EQ(got.substr(got.find_first_not_of(' ')), expected) << v << " dec " << dec;
  }
  for (int i = 0; i < 100000; ++i) {
    // At most 10 digits and 7 decimals always take valNumber's exact path, and strtod is correctly
    // rounded, so equality is required.
    std::string digits = std::to_string(rng() % 10000000000ull);
    std::size_t dec = rng() % 8;
    std::string text = rng() % 2 ? "-" : "";
    if (dec && dec < digits.size()) {
      text.append(digits, 0, digits.size() - dec);
      text += '.';
      text.append(digits, digits.size() - dec, dec);
    } else {
      text += digits;
    }
    ASSERT_EQ(valNumber(text), std::strtod(text.c_str(), nullptr)) << text;
  }
}

// Bytes called canonical are exactly what a field write of their value stores,
// so a carry may copy them; everything else must go through the value.
TEST(NumberFormat, CanonicalFieldBytesAreWhatAFieldWriteOfTheirValueStores) {
  auto canonical = [](const std::string& t, int dec) {
    return canonicalFieldNumber(reinterpret_cast<const std::uint8_t*>(t.data()), static_cast<int>(t.size()), dec);
  };
  EXPECT_TRUE(canonical("  12.50", 2));
  EXPECT_TRUE(canonical("  0.05", 2));
  EXPECT_TRUE(canonical(" -7", 0));
  EXPECT_TRUE(canonical("999999999999999", 0));   // 15 digits
  EXPECT_FALSE(canonical("1234567890123456", 0));  // 16: may not read back exactly
  EXPECT_FALSE(canonical("12345678901234567", 0));
  EXPECT_FALSE(canonical("  012", 0));
  EXPECT_FALSE(canonical(" -0.00", 2));
  EXPECT_FALSE(canonical("  1.5", 2));
  EXPECT_FALSE(canonical("   +5", 0));
  EXPECT_FALSE(canonical("     ", 0));
  EXPECT_FALSE(canonical("12   ", 0));
  EXPECT_FALSE(canonical("  .50", 2));

  std::mt19937 rng(97);
  int seen = 0;
  for (int i = 0; i < 200000; ++i) {
    int len = 1 + static_cast<int>(rng() % 20);
    // dec stays below len - 1, leaving room for the point and at least one integer digit.
    int dec = len > 2 && rng() % 2 ? static_cast<int>(rng() % static_cast<unsigned>(len - 1)) : 0;
    std::string t(static_cast<std::size_t>(len), ' ');
    int start = static_cast<int>(rng() % static_cast<unsigned>(len));
    for (int k = start; k < len; ++k) t[static_cast<std::size_t>(k)] = static_cast<char>('0' + rng() % 10);
    // The minus goes just before the first digit, where a field write puts it.
    if (start > 0 && rng() % 3 == 0) t[static_cast<std::size_t>(start - 1)] = '-';
    if (dec > 0) t[static_cast<std::size_t>(len - dec - 1)] = '.';
    if (!canonical(t, dec)) continue;
    ++seen;
    // The '?' fill shows that putFieldNumber writes every one of the len bytes.
    std::string stored(static_cast<std::size_t>(len), '?');
    ASSERT_TRUE(putFieldNumber(valNumber(t), len, dec, stored.data())) << t;
    ASSERT_EQ(stored, t) << "dec " << dec;
  }
  // Most random strings are rejected, so this proves that enough of them were checked.
  EXPECT_GT(seen, 10000);
}

TEST(Settings, DateTextByThePicture) {
  std::string saved = dateFormat();
  // The test expects the default picture to be "dd.mm.yy", and it puts the saved picture back
  // before it ends.
  EXPECT_EQ(saved, "dd.mm.yy");
  Date d = Date::fromYmd(2024, 3, 7);
  EXPECT_EQ(DTOC(d), "07.03.24");
  EXPECT_EQ(DTOC(Date{}), "  .  .  ");
  EXPECT_EQ(CTOD("07.03.24"), Date::fromYmd(1924, 3, 7));  // the epoch 1900 century
  EXPECT_EQ(CTOD("07.03.2024"), d);
  EXPECT_TRUE(CTOD("31.06.24").empty());
  EXPECT_TRUE(CTOD("  .  .  ").empty());
  EXPECT_TRUE(CTOD("").empty());
  setDateFormat("yyyy/mm/dd");
  EXPECT_EQ(DTOC(d), "2024/03/07");
  EXPECT_EQ(CTOD("2024/03/07"), d);
  setDateFormat(saved);
  EXPECT_FALSE(DATE().empty());
  std::string t = TIME();
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
}

}  // namespace
}  // namespace plat
