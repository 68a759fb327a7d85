// Text helpers of the window driver: the driver works in Windows-1250 bytes
// (the code page of the tool's texts) whatever the process's ANSI page is, and
// prints every text in a quoted, escaped, pure-ASCII form so that a test reads
// it back without guessing an encoding.
#pragma once

#include <string>

namespace windriver {

// UTF-16 from and to Windows-1250 bytes (characters 1250 lacks become '?').
std::string toCp1250(const std::wstring& wide);
std::wstring fromCp1250(const std::string& bytes);

// "..." with printable ASCII as is, a backslash as \\, a double quote and every
// byte outside 0x20..0x7E as \xNN (two lower-case hex digits).
std::string quoted(const std::string& bytes);

// ASCII-only case folding, for matching titles and control texts.
std::string lowerAscii(std::string s);
bool containsNoCase(const std::string& text, const std::string& part);

// Parses a decimal or 0x-prefixed hexadecimal number; false when s is not one.
bool parseNumber(const std::string& s, long long& out);

}  // namespace windriver
