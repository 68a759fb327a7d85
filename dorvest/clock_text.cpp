/*
 * Reads the local clock once with GetLocalTime and formats it as a two-digit "dd.mm.yy" date and
 * "hh:mm:ss" time, each field taken modulo 100.
 */
#include "dorvest/clock_text.h"

#include <windows.h>

#include <cstdio>

namespace dorvest {

ClockText clockTextNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[16];
  char time[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%02d", now.wDay % 100, now.wMonth % 100, now.wYear % 100);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.wHour % 100, now.wMinute % 100, now.wSecond % 100);
  return {date, time};
}

}  // namespace dorvest
