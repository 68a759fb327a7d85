// The run's duration from two times of day ("hh:mm:ss"), as the run logs and
// shows it.
#pragma once

#include <string>
#include <string_view>

namespace dorvest {

// Seconds since midnight of "hh:mm:ss"; digits that are missing or not digits
// count as 0, so a damaged text gives a wrong figure, never a failure.
int secondsOfDay(std::string_view hhmmss);

// end - start in seconds, plus one day when the end is earlier in the day than
// the start: a run that passes midnight once is timed correctly.
int elapsedSeconds(std::string_view startTime, std::string_view endTime);

// "hh:mm:ss", two digits each, the hours taken modulo 24.
std::string formatElapsed(int seconds);

}  // namespace dorvest
