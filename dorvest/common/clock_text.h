// Today's date and the time of day as the tool prints them in its log and
// marker files: "dd.mm.yy" and "hh:mm:ss", two digits each, from one reading of
// the local clock (so the two never straddle midnight).
#pragma once

#include <string>

namespace dorvest {

struct ClockText {
  std::string date;  // "dd.mm.yy"
  std::string time;  // "hh:mm:ss", 24-hour clock
};

ClockText clockTextNow();

}  // namespace dorvest
