// POSIX twin: the program's own file in the tool's form (native_path.h).
// VENKOR_PROGRAM_FILE, when set, names it instead (a POSIX path), so that a
// test can give a native run a tool folder of its own, as a copy of the exe
// does under Wine.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/os/native_path.h"
#include "platform/os/os_error.h"
#include "platform/os/program.h"

namespace plat {

namespace {

std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::vector<char> buf(4096);
  if (!getcwd(buf.data(), buf.size())) return path;
  return std::string(buf.data()) + "/" + path;
}

}  // namespace

std::string GETEXEFILENAME() {
  if (const char* given = std::getenv("VENKOR_PROGRAM_FILE"); given && *given) return toolPathOf(absolute(given));
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) raiseLastSystemError("GETEXEFILENAME", "/proc/self/exe");
    if (static_cast<std::size_t>(n) < buf.size()) return toolPathOf(std::string(buf.data(), static_cast<std::size_t>(n)));
    buf.resize(buf.size() * 2);
  }
}

void endProcess(int exitCode) {
  std::fflush(nullptr);
  _exit(exitCode);
}

}  // namespace plat
