/*
 * Builds seconds since midnight from localTimeNow's fields, so 13:05:07.250 gives 47107.25.
 */
#include "platform/os/clock.h"

namespace plat {

double SECONDS() {
  const LocalTime t = localTimeNow();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

}  // namespace plat
