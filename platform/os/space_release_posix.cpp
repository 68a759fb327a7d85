// Holding an old file on POSIX: a descriptor opened before the plain call,
// which unlinks or replaces the name; the space comes back at its close.
#include <fcntl.h>
#include <unistd.h>

#include "platform/os/native_path.h"
#include "platform/os/space_release_system.h"

namespace plat::space_release_system {

bool holdBefore(const std::string& path, HeldFile& held) {
  int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  held.handle = fd;
  return true;
}

bool keepAfter(HeldFile&) { return true; }

void dropAfter(HeldFile& held) { release(held); }

void release(HeldFile& held) {
  if (held.handle != -1) ::close(static_cast<int>(held.handle));
  held.handle = -1;
}

}  // namespace plat::space_release_system
