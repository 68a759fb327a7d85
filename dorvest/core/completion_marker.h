// The completion marker "GOTOV.TXT" that an unattended run leaves in the
// tool's folder, so the script that started the tool can tell it has ended.
//
// Content, 19 bytes:
//   offset size  meaning
//   0      8     the date, "dd.mm.yy"
//   8      2     CR LF
//   10     8     the time, "hh:mm:ss"
//   18     1     end-of-file byte 0x1A
#pragma once

#include <string>
#include <string_view>

namespace dorvest {

inline constexpr const char* kCompletionMarkerName = "GOTOV.TXT";

// The marker's bytes for a date "dd.mm.yy" and a time "hh:mm:ss".
std::string completionMarkerText(std::string_view date, std::string_view time);

// A run leaves the marker when the tool's argument is neither empty nor made
// of blanks (spaces, TABs, CRs, LFs) only.
bool argumentWantsMarker(std::string_view argument);

}  // namespace dorvest
