// The two readings behind the benchmark's time stamps (phase_times.h), from
// the system: Windows' performance counter and peak working set, the POSIX
// monotonic clock and peak resident set.
#pragma once

namespace dorvest {

// Seconds on one clock for the whole process; only differences mean anything.
double phaseClockSeconds();
// The process's peak memory so far, in bytes; 0 where the system cannot tell.
unsigned long long peakMemoryBytes();

}  // namespace dorvest
