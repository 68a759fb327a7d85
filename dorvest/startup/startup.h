// The tool's start-up: checks, process-wide settings, the table search and the
// control window "Form", whose message loop runs until the process ends.
//
// Order (nothing may move before the refusal):
//   1. the table list emptied;
//   2. refusal of a tool folder without a drive letter (two leading
//      backslashes): a 10-second message, then back to the caller, which ends
//      the process with exit code 0; nothing else is done: no setting, no log,
//      no search, no window;
//   3. the argument upper-cased;
//   4. deleted records hidden, dates "dd.mm.yy", the toolkit's texts in
//      Croatian, process code page "HR852";
//   5. "Izlaz.log" set aside as "Izlaz.old" when that name is free;
//   6. the table search, then "Form" built, its status controls hidden,
//      "Start" disabled on an empty search, "852" preselected for
//      "/START852", centred and activated.
#pragma once

#include <string>

namespace dorvest {

// firstWord: the first command-line word, "" when there is none. exePath: the
// program's own file, whose folder is the tool's folder. Returns only after
// the refusal; otherwise the process ends inside the window's message loop.
void MAIN(const std::string& firstWord, const std::string& exePath);

}  // namespace dorvest
