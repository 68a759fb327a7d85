// The small clock of the runtime (and its POSIX twin, for the native runs). The date and the time of day as
// text are the table engine's settings (DATE(), TIME() in platform/table/settings.h).
#pragma once

namespace plat {

// One reading of the local clock, every part from the same instant.
struct LocalTime {
  int year = 0;         // four digits
  int month = 0;        // 1..12
  int day = 0;          // 1..31
  int hour = 0;         // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;  // 0..999
};

LocalTime localTimeNow();

// Seconds since local midnight, with the milliseconds as fractions.
double SECONDS();

// Sleeps for ms milliseconds; processes no window messages.
void MILLISEC(unsigned ms);

}  // namespace plat
