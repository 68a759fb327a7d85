// The system half of FILECOPY (files_copy.cpp), one file per system:
// files_win.cpp and files_posix.cpp.
#pragma once

#include <cstdint>
#include <string>

namespace plat::files_system {

// What FERROR() gives from now on, on the calling thread.
void noteError(std::uint32_t code);

// The file exists and carries the read-only attribute (POSIX: its owner may
// not write it), so that a replace over it must be refused.
bool isReadOnly(const std::string& path);

// System codes for the copy's own failures.
std::uint32_t accessDenied();  // ERROR_ACCESS_DENIED / EACCES
std::uint32_t cancelled();     // ERROR_OPERATION_ABORTED / ECANCELED
std::uint32_t ioFailure();     // ERROR_WRITE_FAULT / EIO: a failure without a code

}  // namespace plat::files_system
