// The table search: before the window exists, the current directory and the
// folders up to nine levels below it are searched for the tables the tool can
// migrate, one pass per file mask, and every table found becomes a row of the
// public table list AROWS.
//
// Passes, in order (the marker numbers six passes for seven: pass 5 and 6 share
// "Prolaz 5 od 6"):
//
//   | pass | marker's first line | mask         |
//   |------|---------------------|--------------|
//   | 1    | Prolaz 1 od 6       | STANICA.DBF  |
//   | 2    | Prolaz 2 od 6       | PRINTER.DBF  |
//   | 3    | Prolaz 3 od 6       | KD.DBF       |
//   | 4    | Prolaz 4 od 6       | JEDINICA.DBF |
//   | 5    | Prolaz 5 od 6       | KONTO*.DBF   |
//   | 6    | Prolaz 5 od 6       | AGRUPA.DBF   |
//   | 7    | Prolaz 6 od 6       | RADN.DBF     |
//
// Search marker "dorveststart.log" in the search root, written anew before each
// pass and erased at the end (so it survives only a search that never ends):
//
//   | piece                   | bytes                 |
//   |-------------------------|-----------------------|
//   | pass line               | "Prolaz n od 6" CR LF |
//   | mask line               | "Trazim " mask CR LF  |
//   | date                    | "dd.mm.yy" CR LF      |
//   | time                    | "hh:mm:ss"            |
//   | end                     | 0x1A                  |
//
// Row of a table found: {running number over all passes ("1", "2", ...), full
// path, ""}. When nothing is found: the two message rows {"", "Ne postoje
// datoteke za prebacivanje", ""} and {"", "u direktoriju " + current directory
// without its drive, ""}.
#pragma once

#include <string>
#include <vector>

#include "dorvest/common/clock_text.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

// The table list: filled once by PUNI, handed to "grid_1" as its rows.
std::vector<plat::ui::GridRow>& AROWS();

// Shows the five-second notice, runs the seven passes and fills AROWS.
void PUNI();

// One pass over the tree below folder (a full path; a drive root keeps its
// backslash) for one mask, depth first in listing order. The search root is
// depth 1; folders at depth 11 or more, hidden and system folders, and every
// folder whose path holds "QOROIB.BCK" (any case) add nothing. Files skipped:
// hidden and system files, names holding "TMP" (capitals only) and names
// without ".". Hits are appended to `hits`, which is returned.
std::vector<std::string> DIRECTORYRECURSE(const std::string& folder, const std::string& mask,
                                          std::vector<std::string> hits = {}, int depth = 1);

// The search marker's whole content for pass 1..7 (see the table above).
std::string searchMarkerBytes(int pass, const ClockText& now);

// The first message row's path cell: "Start" is disabled when row 1 holds it.
extern const char* const kNothingFoundText;

}  // namespace dorvest
