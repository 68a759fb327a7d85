// Native builds only: how the POSIX twins of the file services take the
// tool's Windows paths. The tool builds every path itself, with backslashes
// and the drive letter the current directory and the program's own path gave
// it; the twins map each path just before they call the system.
//
// The file system is the root "/", seen as drive Z: (as Wine shows it):
//
//   the tool's path              the system's path
//   Z:\tmp\data\KD.DBF           /tmp/data/KD.DBF
//   z:\                          /
//   \tmp\data                    /tmp/data          (root of the current drive, always Z:)
//   data\KD.DBF, Z:data\KD.DBF   data/KD.DBF        (relative to the current directory)
//   C:\DATA                      C:/DATA            any other drive: a relative name that is not there
//   \\SERVER\SHARE\X             //SERVER/SHARE/X   no network paths natively
//
// Every backslash becomes a slash. Letter case is ignored as the Windows file
// system ignores it: a part of the path that does not exist as spelled is
// looked up in its folder with a..z and A..Z taken as equal (other bytes must
// match exactly), and the name on disk is used; a part that matches nothing
// keeps its spelling (a file about to be made), and so do the parts after it.
// Where a folder holds two names that differ in case only (which Windows
// cannot hold), the exact spelling wins, else the first one listed.
//
// The other way, a path the system gives (the current directory, the program's
// file) is handed to the tool in its own form: "/tmp/data" -> "Z:\tmp\data",
// "/" -> "Z:\".
#pragma once

#include <string>

namespace plat {

// The system's path for a path of the tool (table above).
std::string nativePath(const std::string& toolPath);

// The tool's form of an absolute POSIX path; a relative one only gets backslashes.
std::string toolPathOf(const std::string& posixPath);

// The same two names to the file system: letter case a..z ignored.
bool sameFileName(const std::string& a, const std::string& b);

}  // namespace plat
