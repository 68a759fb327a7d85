// The decisions start-up makes from the command line and the program's own
// path, kept apart from the Win32 calls so that they can be tested alone.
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

// a..z raised to A..Z; every other byte kept (the argument and the tool's
// folder are upper-cased before any code page is chosen).
std::string upperAscii(const std::string& text);

// The tool's folder from the program's full path: the text before the last
// backslash, upper-cased; a path without a backslash gives its first two
// characters.
std::string toolFolderFromExePath(const std::string& exePath);

// A folder that begins with two backslashes is a network path without a drive
// letter: the tool refuses to run there.
bool isUncFolder(const std::string& folder);

// The text of the ten-second refusal, in Windows-1250.
std::string uncRefusalText(const std::string& folder);

}  // namespace dorvest
