// POSIX twin of the current drive and directory, for the native runs: there
// are no drives, so CURDRIVE() is "" and CURDIR() the whole current path.
#include <unistd.h>

#include <cerrno>

#include "platform/os/curdir.h"

namespace plat {

namespace {

std::string currentDirectory() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.c_str();
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

std::string CURDRIVE() { return {}; }

std::string CURDIR() { return currentDirectory(); }

}  // namespace plat
