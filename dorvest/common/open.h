// OTVORI: the exclusive open of the migration run and the migrations.
//
// Opens a table in the current work area exclusively, read-write, without an
// index, with the code page of the operator's choice ("radio1" of "Form":
// option 1 "HR437", otherwise "HR852", read again before every attempt) as both
// the table's and the process code page, so that no byte is translated between
// the table and the tool. While another process holds the table or its memo
// file it tells the operator for three seconds, logs the same text, waits three
// more seconds and tries again, without limit.
#pragma once

#include <string>

namespace dorvest {

// false, with nothing shown, logged or changed, when no ordinary file is at
// path (missing, a folder, hidden or system); true once the table is open. Any
// failure of the open other than a sharing violation is a runtime error.
bool OTVORI(const std::string& path);

// The table code page the current choice of "radio1" stands for.
std::string chosenTableCodePage();

}  // namespace dorvest
