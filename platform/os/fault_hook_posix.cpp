#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/os/fault_hook_system.h"

namespace plat::fault_hook_system {

void appendToTrace(const std::string& tracePath, const std::string& bytes) {
  static std::mutex guard;
  static int trace = -1;
  static bool tried = false;
  std::lock_guard<std::mutex> lock(guard);
  if (!tried) {
    tried = true;
    trace = ::open(tracePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  }
  if (trace < 0) return;
  // One write(2) per line: with O_APPEND a line from another process never lands inside it.
  ssize_t n;
  do n = ::write(trace, bytes.data(), bytes.size()); while (n < 0 && errno == EINTR);
}

void endProcessNow(int exitCode) { _exit(exitCode); }

}  // namespace plat::fault_hook_system
