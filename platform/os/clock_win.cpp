/*
 * Windows clock: GetLocalTime fills the local time fields, and MILLISEC hands the wait to Sleep.
 */
#include <windows.h>

#include "platform/os/clock.h"

namespace plat {

LocalTime localTimeNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void MILLISEC(unsigned ms) { Sleep(ms); }

}  // namespace plat
