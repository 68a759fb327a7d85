/*
 * Converts Date between day numbers, year-month-day and the eight-digit DTOS text, and gives Value
 * its typed accessors. Each accessor returns the stored alternative, or raises a TypeMismatch that
 * names the wanted type and the held type letter. Invalid or blank dates become the empty date
 * (0); they do not raise.
 */
#include "platform/base/value.h"

#include <cstdio>

#include "platform/base/error.h"

namespace plat {

namespace {
[[noreturn]] void wrongType(const char* wanted, char had) {
  raise(ErrorKind::TypeMismatch, std::string("expected a ") + wanted + " value, got type " + had, "value access");
}
}  // namespace

// Fliegel and Van Flandern's conversion between Gregorian dates and day numbers.
Date Date::fromYmd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return Date{};
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int dim = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  // A day past the month's length gives the empty date; 29 February 1900 is one, because 1900 is
  // divisible by 100 but not by 400.
  if (day > dim) return Date{};
  // a is 1 for January and February and 0 otherwise, so those two months count as months 10 and 11
  // of the previous year and a leap day falls at the end of that counted year.
  long a = (14 - month) / 12;
  long y = year + 4800 - a;
  long m = month + 12 * a - 3;
  // For 1 January 2000: a=1, y=6799, m=10, so jd = 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 =
  // 2451545.
  long jd = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
  return Date{static_cast<std::int32_t>(jd)};
}

void Date::toYmd(int& year, int& month, int& day) const {
  if (julian == 0) { year = month = day = 0; return; }
  long a = julian + 32044;
  long b = (4 * a + 3) / 146097;
  long c = a - 146097 * b / 4;
  long d = (4 * c + 3) / 1461;
  long e = c - 1461 * d / 4;
  long m = (5 * e + 2) / 153;
  day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  month = static_cast<int>(m + 3 - 12 * (m / 10));
  year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

std::string Date::dtos() const {
  if (julian == 0) return std::string(8, ' ');
  int y, m, d;
  toYmd(y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

Date Date::fromDtos(const std::string& s) {
  if (s.size() != 8) return Date{};
  // Only eight digits pass, so std::stoi never meets a sign or a blank; eight blanks, the empty
  // date's text, give the empty date here.
  for (char c : s) if (c < '0' || c > '9') return Date{};
  int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(4, 2)), d = std::stoi(s.substr(6, 2));
  return fromYmd(y, m, d);
}

const std::string& Value::chr() const {
  if (auto p = std::get_if<std::string>(&v_)) return *p;
  // wrongType never returns, so control cannot fall off the end without a value.
  wrongType("character", typeLetter());
}
const Number& Value::number() const {
  if (auto p = std::get_if<Number>(&v_)) return *p;
  wrongType("numeric", typeLetter());
}
Date Value::date() const {
  if (auto p = std::get_if<Date>(&v_)) return *p;
  wrongType("date", typeLetter());
}
bool Value::logical() const {
  if (auto p = std::get_if<bool>(&v_)) return *p;
  wrongType("logical", typeLetter());
}
const Array& Value::array() const {
  if (auto p = std::get_if<std::shared_ptr<Array>>(&v_)) return **p;
  wrongType("array", typeLetter());
}
Array& Value::array() {
  if (auto p = std::get_if<std::shared_ptr<Array>>(&v_)) return **p;
  wrongType("array", typeLetter());
}

char Value::typeLetter() const {
  switch (type()) {
    case Type::Nil: return 'U';
    case Type::Character: return 'C';
    case Type::Numeric: return 'N';
    case Type::Date: return 'D';
    case Type::Logical: return 'L';
    case Type::Array: return 'A';
  }
  return 'U';
}

}  // namespace plat
