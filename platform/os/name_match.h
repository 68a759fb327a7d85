// File names compared the way the file system compares them: letter case
// ignored over the whole alphabet, not only a..z. Code that checks a name the
// system listed (against the mask it was listed for, or against another file's
// name) must agree with the system's own search, or it drops files the system
// found.
//
// A name is a text in the process's ANSI code page (as the "A" calls give it).
// Folded, it becomes a row of UTF-16 code units:
//   Windows  turned into UTF-16 from the ANSI code page and upper-cased by the
//            system's case table, as the file system does;
//   native   (tests without that system) each byte one unit, a..z and the
//            letter pairs of Windows-1250, the tool's code page, upper-cased.
// Folded names compare unit by unit; the wildcards "*" (any run) and "?"
// (exactly one) of a mask stand for UTF-16 code units.
#pragma once

#include <string>
#include <string_view>

namespace plat {

std::u16string foldFileNameCase(std::string_view name);

// The whole of name against mask, on the long name only.
bool fileNameMatches(std::string_view mask, std::string_view name);

bool sameFileName(std::string_view a, std::string_view b);

}  // namespace plat
