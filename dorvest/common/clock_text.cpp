/*
 * Reads the local clock once through plat::localTimeNow and formats it as a two-digit "dd.mm.yy"
 * date and "hh:mm:ss" time, each field taken modulo 100.
 */
#include "dorvest/common/clock_text.h"

#include <cstdio>

#include "platform/os/clock.h"

namespace dorvest {

ClockText clockTextNow() {
  const plat::LocalTime now = plat::localTimeNow();
  char date[16];
  char time[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%02d", now.day % 100, now.month % 100, now.year % 100);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour % 100, now.minute % 100, now.second % 100);
  return {date, time};
}

}  // namespace dorvest
