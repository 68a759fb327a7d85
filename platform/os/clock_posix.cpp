// POSIX twin of the small clock, for the native runs.
#include <time.h>

#include <cerrno>
#include <ctime>

#include "platform/os/clock.h"

namespace plat {

double SECONDS() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (now.tv_nsec / 1000000) / 1000.0;
}

void MILLISEC(unsigned ms) {
  timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace plat
