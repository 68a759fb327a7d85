// The run log "Izlaz.log" in the current directory.
//
// One log line: date "dd.mm.yy", a blank, time "hh:mm:ss", " : ", each text
// followed by a TAB, then CR LF. The file is opened (deny-none), appended to and
// closed for every line, so it is complete up to the last finished step; a file
// that cannot be opened for writing (read-only, held by another program) drops
// the line silently and is left as it was.
#pragma once

#include <string>
#include <vector>

namespace dorvest {

void LOGFILE(const std::string& fileName, const std::vector<std::string>& texts);

// LOGFILE("Izlaz.log", {text}): the form every caller uses.
void logLine(const std::string& text);

}  // namespace dorvest
