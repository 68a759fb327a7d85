// The process's current drive and directory in the runtime's form.
//
//   current directory    CURDRIVE()   CURDIR()
//   C:\DATA\FIRMA        "C"          "DATA\FIRMA"
//   D:\                  "D"          ""
//   \\SERVER\SHARE\X     ""           "X"  (no drive: the part after the share)
//
// The drive letter is upper case; the directory keeps the letter case the
// system gives and has no leading or trailing backslash. The POSIX twin gives
// the current path in the tool's form (native_path.h): "/tmp/data" is drive
// "Z" and directory "tmp\data".
#pragma once

#include <string>

namespace plat {

std::string CURDRIVE();
std::string CURDIR();

// The two parts of a full current-directory path, as in the table above.
void splitCurrentDirectory(const std::string& full, std::string& drive, std::string& directory);

}  // namespace plat
