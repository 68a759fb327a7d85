/*
 * POSIX probe for whether another handle holds a file: it opens the file read-only and asks for a
 * non-blocking exclusive flock.
 */
#include "platform/os/share_probe_posix.h"

#include "platform/os/native_path.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

ExclusiveProbe::ExclusiveProbe(const std::string& path) {
  const std::string systemPath = nativePath(path);
  do fd_ = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return;
  int r;
  do r = flock(fd_, LOCK_EX | LOCK_NB); while (r != 0 && errno == EINTR);
  // Only a would-block answer counts as refused; any other flock failure leaves it false.
  refused_ = r != 0 && (errno == EWOULDBLOCK || errno == EAGAIN);
}

ExclusiveProbe::~ExclusiveProbe() {
  if (fd_ >= 0) ::close(fd_);
}

bool isReadOnlyFile(const std::string& path) {
  struct stat st;
  return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace plat
