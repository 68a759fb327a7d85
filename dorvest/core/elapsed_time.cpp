/*
 * Parses fixed-position "hh:mm:ss" texts into seconds since midnight, takes their difference
 * across at most one midnight, and writes a second count back as "hh:mm:ss".
 */
#include "dorvest/core/elapsed_time.h"

namespace dorvest {
namespace {

// Reads the two places at and at+1 as one number. A missing or non-digit place counts as 0 but
// still shifts, so "7:" gives 70 and "a9" gives 9.
int twoDigits(std::string_view text, std::size_t at) {
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    value *= 10;
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') value += text[i] - '0';
  }
  return value;
}

void appendTwo(std::string& out, int value) {
  // Only the last two decimal digits are written. formatElapsed's modulos keep every value below
  // 100.
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

int secondsOfDay(std::string_view hhmmss) {
  return twoDigits(hhmmss, 0) * 3600 + twoDigits(hhmmss, 3) * 60 + twoDigits(hhmmss, 6);
}

int elapsedSeconds(std::string_view startTime, std::string_view endTime) {
  int seconds = secondsOfDay(endTime) - secondsOfDay(startTime);
  // Example: from 23:59:50 to 00:00:20 gives 20 - 86390 = -86370, and adding 86400 gives 30.
  if (seconds < 0) seconds += 24 * 3600;
  return seconds;
}

std::string formatElapsed(int seconds) {
  // A negative count is shown as 00:00:00.
  if (seconds < 0) seconds = 0;
  std::string out;
  appendTwo(out, seconds / 3600 % 24);
  out += ':';
  appendTwo(out, seconds / 60 % 60);
  out += ':';
  appendTwo(out, seconds % 60);
  return out;
}

}  // namespace dorvest
