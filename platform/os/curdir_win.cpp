/*
 * Reads the current directory with GetCurrentDirectoryA, growing the buffer until the path fits.
 */
#include <windows.h>

#include "platform/os/curdir_system.h"

namespace plat::curdir_system {

std::string currentDirectory() {
  std::string buf(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buf.size()), buf.data());
    if (n == 0) return {};
    // Otherwise n is the size needed, terminator included.
    if (n < buf.size()) return buf.substr(0, n);
    buf.resize(n);
  }
}

}  // namespace plat::curdir_system
