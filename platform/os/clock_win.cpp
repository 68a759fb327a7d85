#include <windows.h>

#include "platform/os/clock.h"

namespace plat {

double SECONDS() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

void MILLISEC(unsigned ms) { Sleep(ms); }

}  // namespace plat
