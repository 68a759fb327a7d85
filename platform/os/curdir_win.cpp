#include <windows.h>

#include "platform/os/curdir.h"

namespace plat {

namespace {

std::string currentDirectory() {
  std::string buf(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buf.size()), buf.data());
    if (n == 0) return {};
    if (n < buf.size()) return buf.substr(0, n);
    buf.resize(n);
  }
}

}  // namespace

std::string CURDRIVE() {
  std::string drive, dir;
  splitCurrentDirectory(currentDirectory(), drive, dir);
  return drive;
}

std::string CURDIR() {
  std::string drive, dir;
  splitCurrentDirectory(currentDirectory(), drive, dir);
  return dir;
}

}  // namespace plat
