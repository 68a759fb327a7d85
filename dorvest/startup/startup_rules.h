// The decisions start-up makes from the command line and the program's own
// path, kept apart from the Win32 calls so that they can be tested alone.
// The tool's folder and the a..z upper-casing come from
// dorvest/core/path_split.h (toolFolderOf, upperAsciiLetters).
#pragma once

#include <string>

namespace dorvest {

// The first word after the program name of a raw command line (as
// GetCommandLineA gives it), by the usual Windows rules: words are separated
// by blanks and TABs, double quotes group (and are dropped), a backslash run
// before a quote escapes by halves, "" inside quotes is one quote. "" when
// there is no word. A quoted word of blanks only stays blanks: the run treats
// it as no argument.
std::string firstCommandLineWord(const std::string& commandLine);

// A folder that begins with two backslashes is a network path without a drive
// letter: the tool refuses to run there.
bool isUncFolder(const std::string& folder);

// The text of the ten-second refusal, in Windows-1250.
std::string uncRefusalText(const std::string& folder);

}  // namespace dorvest
