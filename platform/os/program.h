// The program's own file and the folder-of-path operation that gives the
// tool's folder: CFILEPATH(GETEXEFILENAME()), upper-cased by the caller.
#pragma once

#include <string>

namespace plat {

// The full path of the program's own file (GetModuleFileNameA), in the ANSI
// code page, as the system gives it (letter case untouched). The POSIX twin
// gives /proc/self/exe's target, or VENKOR_PROGRAM_FILE's, in the tool's form
// of a path (native_path.h).
std::string GETEXEFILENAME();

// Ends the process at once with exitCode: the C streams are flushed, no
// destructor and no exit handler runs (ExitProcess; natively _exit).
[[noreturn]] void endProcess(int exitCode);

// The folder of a path: the text before its last backslash, without that
// backslash. A path without a backslash gives its first two characters (the
// drive and colon of "C:TOOL.EXE"; a shorter path itself).
//   C:\ALAT\DORVEST.EXE   ->  C:\ALAT
//   C:\DORVEST.EXE        ->  C:
//   \\SERVER\SHARE\X.EXE  ->  \\SERVER\SHARE
std::string CFILEPATH(const std::string& path);

}  // namespace plat
