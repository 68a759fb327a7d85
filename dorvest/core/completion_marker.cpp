/*
 * Builds the marker's bytes by joining date, CR LF, time and 0x1A, and decides from the argument
 * whether a marker is wanted.
 */
#include "dorvest/core/completion_marker.h"

namespace dorvest {

std::string completionMarkerText(std::string_view date, std::string_view time) {
  std::string out(date);
  out += "\r\n";
  out += time;
  out += '\x1A';
  return out;
}

bool argumentWantsMarker(std::string_view argument) {
  for (char c : argument)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
  return false;
}

}  // namespace dorvest
