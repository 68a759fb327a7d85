// The system half of curdir.h, one file per system: curdir_win.cpp and
// curdir_posix.cpp.
#pragma once

#include <string>

namespace plat::curdir_system {

// The process's current directory as a full path in the tool's form
// ("C:\DATA\FIRMA"); empty when the system cannot give it.
std::string currentDirectory();

}  // namespace plat::curdir_system
