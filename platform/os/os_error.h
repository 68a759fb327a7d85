// System error codes become the platform's error value in one place: OsError,
// whose fromCode() turns a Win32 error code (errno in the POSIX twin) into an
// IOError that carries the code, the operation and the file, and knows a
// sharing violation. The file, directory and clock services raise through it
// only (defined beside the file handle, file_win.cpp / file_posix.cpp).
//
// Most of those services report a failure by their result, as the runtime's
// functions do (FRENAME -1, FILECOPY 0, MAKEDIR non-zero, FILE false, an
// empty DIRECTORY); only failures that leave no sensible result raise.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/base/error.h"

namespace plat {

class OsError : public RuntimeError {
 public:
  OsError(ErrorInfo info, bool sharingViolation)
      : RuntimeError(std::move(info)), sharingViolation_(sharingViolation) {}

  // The last system error of the calling thread (GetLastError / errno),
  // described for the operator, for `operation` on `file`.
  static OsError lastSystemError(const std::string& operation, const std::string& file);
  // A given system error code.
  static OsError fromCode(std::uint32_t code, const std::string& operation, const std::string& file);

  std::uint32_t code() const { return info().osCode; }
  // Win32 ERROR_SHARING_VIOLATION (32) or ERROR_LOCK_VIOLATION (33); on POSIX
  // a refused advisory lock.
  bool isSharingViolation() const { return sharingViolation_; }

 private:
  bool sharingViolation_;
};

[[noreturn]] inline void raiseSystemError(std::uint32_t code, const std::string& operation,
                                          const std::string& file) {
  throw OsError::fromCode(code, operation, file);
}

// The calling thread's last system error (GetLastError / errno).
[[noreturn]] inline void raiseLastSystemError(const std::string& operation, const std::string& file) {
  throw OsError::lastSystemError(operation, file);
}

}  // namespace plat
