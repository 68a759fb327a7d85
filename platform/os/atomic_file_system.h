// The system half of atomic_file.h, one file per system: atomic_file_win.cpp
// and atomic_file_posix.cpp.
#pragma once

#include <string>

namespace plat::atomic_file_system {

// Deletes one file, as a counted operation ("erase"); false when it could not.
// Leaves FERROR (files.h) alone: a cleanup must not hide the failure it follows.
bool eraseFile(const std::string& path);

}  // namespace plat::atomic_file_system
