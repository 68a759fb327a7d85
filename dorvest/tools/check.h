// The table check ("Provjeri baze"): opens every listed table once with each
// of its index files, exclusively and with that one index, to show that both
// can be opened. Nothing is rebuilt or written but the log.
//
// Per row of "grid_1" (the count re-read before every row): the log line
// "Baza " + path; a path not ending in DBF, or a table without index files, is
// not opened. Each index file found by the index-file discovery logs
// "Indeks:" + folder + name, shows the path and the index in the labels and
// the row's share of the list (cut to an integer) in the progress bar, then
// the table is opened in work area "1" under the process code page in force,
// the index is opened on it, and the area is closed.
//
// Failures: an index file that another process holds is passed over without a
// report. Anything else (a table held elsewhere, so the index open finds no
// table; a damaged table or index; a key expression that fails) is a runtime
// error that ends the program through the error handler; the last log lines
// name the table and the index file where the check stopped.
#pragma once

#include <string>

namespace dorvest {

// choice: the code-page choice the module keeps afterwards (the button passes "852").
void PROVJERI(const std::string& choice);

}  // namespace dorvest
