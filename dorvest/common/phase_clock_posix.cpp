/*
 * Reads the monotonic clock as fractional seconds, and the peak resident set from getrusage,
 * scaled from kilobytes to bytes.
 */
#include <sys/resource.h>

#include <ctime>

#include "dorvest/common/phase_clock.h"

namespace dorvest {

double phaseClockSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

unsigned long long peakMemoryBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<unsigned long long>(usage.ru_maxrss) * 1024ull;  // kilobytes on Linux
}

}  // namespace dorvest
