// POSIX twin of the program's own file, for the native runs.
#include <unistd.h>

#include "platform/os/osError.h"
#include "platform/os/program.h"

namespace plat {

std::string GETEXEFILENAME() {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) raiseLastSystemError("GETEXEFILENAME", "/proc/self/exe");
    if (static_cast<std::size_t>(n) < buf.size()) return buf.substr(0, static_cast<std::size_t>(n));
    buf.resize(buf.size() * 2);  // the name was cut: try again with room to spare
  }
}

}  // namespace plat
