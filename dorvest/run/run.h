// The migration run: the tool's one job, started by "Start" or, for
// "/START437" and "/START852", by the window's init handler.
//
// RADI takes every row of "grid_1" from top to bottom (the row count re-read
// before each), decides by the table's file name and field count whether it
// still has an old layout, backs it up, migrates it, then packs it and rebuilds
// its index files as "check1" and "check2" ask. It logs every step, leaves
// "GOTOV.TXT" in the tool's folder when the tool was given an argument, shows
// the elapsed time for five seconds and releases "Form", which ends the
// process: a run never returns to the window.
#pragma once

#include <string>

namespace dorvest {

void RADI(const std::string& argument);

}  // namespace dorvest
