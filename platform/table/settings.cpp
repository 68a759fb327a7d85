// Process-wide runtime settings and the date and time functions that follow them.
//
// Dates without century digits (a "yy" picture) take the century of the epoch
// 1900, the runtime's default: CTOD("01.02.24") is 1 February 1924.
#include "platform/table/settings.h"

#include <ctime>

namespace plat {

namespace {

// A function-local static is created on first use and shared by every caller in the process. It
// starts off.
bool& deletedSetting() {
  static bool on = false;
  return on;
}

// Defaults to "dd.mm.yy". setDateFormat stores any text without checking it.
std::string& dateFormatSetting() {
  static std::string picture = "dd.mm.yy";
  return picture;
}

constexpr int kEpoch = 1900;

bool isPictureLetter(char c) { return c == 'd' || c == 'D' || c == 'm' || c == 'M' || c == 'y' || c == 'Y'; }
// Only ASCII letters are lowered, by adding 32. Other bytes pass unchanged.
char lowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// localtime_s and localtime_r fill the caller's tm rather than a shared static one.
std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return tm;
}

// Writes only the last `width` digits, zero-padded and dropping higher ones: day 5 at width 2
// gives "05", year 2024 at width 2 gives "24".
void putDigits(std::string& out, int value, std::size_t width) {
  std::string digits(width, '0');
  for (std::size_t i = width; i-- > 0;) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out += digits;
}

}  // namespace

void setDeletedHidden(bool on) { deletedSetting() = on; }
bool deletedHidden() { return deletedSetting(); }

void setDateFormat(const std::string& picture) { dateFormatSetting() = picture; }
const std::string& dateFormat() { return dateFormatSetting(); }

// Each run of one letter in any case becomes digits of the run's width, and other characters are
// copied. The empty date keeps the separators and blanks the digits: "dd.mm.yy" gives "  .  .  ".
std::string DTOC(Date d) {
  const std::string& picture = dateFormat();
  int year = 0, month = 0, day = 0;
  d.toYmd(year, month, day);
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    char c = picture[i];
    if (!isPictureLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && lowerLetter(picture[i + run]) == lowerLetter(c)) ++run;
    i += run;
    if (d.empty()) {
      out.append(run, ' ');
      continue;
    }
    switch (lowerLetter(c)) {
      case 'd': putDigits(out, day, run); break;
      case 'm': putDigits(out, month, run); break;
      // Any run of four or more y's gives the full year, shorter runs the year mod 100.
      default: putDigits(out, run >= 4 ? year : year % 100, run); break;
    }
  }
  return out;
}

Date CTOD(const std::string& text) {
  // The picture gives the order of day, month and year; the text's numbers are
  // read in that order, separated by anything that is not a digit.
  const std::string& picture = dateFormat();
  // Takes the first three letter runs of the picture. With fewer than three, the result is the
  // empty date.
  char order[3];
  int parts = 0;
  for (std::size_t i = 0; i < picture.size() && parts < 3;) {
    char c = lowerLetter(picture[i]);
    if (!isPictureLetter(c)) { ++i; continue; }
    order[parts++] = c;
    while (i < picture.size() && lowerLetter(picture[i]) == c) ++i;
  }
  if (parts != 3) return Date{};

  int values[3] = {0, 0, 0};
  int digitCounts[3] = {0, 0, 0};
  int got = 0;
  std::size_t i = 0;
  while (i < text.size() && got < 3) {
    while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
    if (i >= text.size()) break;
    int v = 0, n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 5) v = v * 10 + (text[i++] - '0'), ++n;
    values[got] = v;
    digitCounts[got] = n;
    ++got;
  }
  // Fewer than three numbers give the empty date. Text after the third number is ignored.
  if (got != 3) return Date{};
  int day = 0, month = 0, year = 0;
  for (int k = 0; k < 3; ++k) {
    switch (order[k]) {
      case 'd': day = values[k]; break;
      case 'm': month = values[k]; break;
      default:
        year = values[k];
        // A year of three or more digits is taken as written.
        if (digitCounts[k] <= 2) year += kEpoch;
        break;
    }
  }
  return Date::fromYmd(year, month, day);
}

Date DATE() {
  std::tm tm = localNow();
  // tm_year counts from 1900, tm_mon from 0.
  return Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string TIME() {
  std::tm tm = localNow();
  std::string out;
  putDigits(out, tm.tm_hour, 2);
  out += ':';
  putDigits(out, tm.tm_min, 2);
  out += ':';
  putDigits(out, tm.tm_sec, 2);
  return out;
}

}  // namespace plat
