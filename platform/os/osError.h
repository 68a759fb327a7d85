// System error codes become the platform's error value in one place: the
// OsError of the file handle (file.h), whose fromCode() turns a Win32 error
// code (errno in the POSIX twin) into an IOError that carries the code, the
// operation and the file, and knows a sharing violation. The file, directory
// and clock services raise through these two calls only.
//
// Most of those services report a failure by their result, as the runtime's
// functions do (FRENAME -1, FILECOPY 0, MAKEDIR non-zero, FILE false, an
// empty DIRECTORY); only failures that leave no sensible result raise.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/file.h"

namespace plat {

[[noreturn]] inline void raiseSystemError(std::uint32_t code, const std::string& operation,
                                          const std::string& file) {
  throw OsError::fromCode(code, operation, file);
}

// The calling thread's last system error (GetLastError / errno).
[[noreturn]] inline void raiseLastSystemError(const std::string& operation, const std::string& file) {
  throw OsError::lastSystemError(operation, file);
}

}  // namespace plat
