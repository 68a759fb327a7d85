// The small clock of the runtime (and its POSIX twin, for the native runs). The date and the time of day as
// text are the table engine's settings (DATE(), TIME() in platform/table/settings.h).
#pragma once

namespace plat {

// Seconds since local midnight, with the milliseconds as fractions.
double SECONDS();

// Sleeps for ms milliseconds; processes no window messages.
void MILLISEC(unsigned ms);

}  // namespace plat
