// POSIX twin of the file services, for the native runs and tests: the Windows
// behaviour kept where the system differs (see files.h). Each call maps the
// tool's paths for the system (native_path.h) and counts and reports them in
// the tool's spelling.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/fault_hook.h"
#include "platform/os/files.h"
#include "platform/os/files_system.h"
#include "platform/os/native_path.h"
#include "platform/os/share_probe_posix.h"

namespace plat {

namespace {

thread_local std::uint32_t lastError = 0;

int noted(int failure) {
  lastError = static_cast<std::uint32_t>(failure);
  return failure;
}

bool hiddenName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t at = slash == std::string::npos ? 0 : slash + 1;
  return at < path.size() && path[at] == '.';
}

// rename(2) that never replaces: RENAME_NOREPLACE where the file system has
// it, else a look first (a name made between the look and the move is lost
// to the move; nothing the tool does makes one).
int renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool FILE(const std::string& path) {
  if (path.find_first_of("*?") != std::string::npos) return noted(EINVAL), false;
  const std::string systemPath = nativePath(path);
  struct stat st;
  if (::stat(systemPath.c_str(), &st) != 0) return noted(errno), false;
  noted(0);
  return S_ISREG(st.st_mode) && !hiddenName(systemPath);
}

int FRENAME(const std::string& oldPath, const std::string& newPath) {
  int failure;
  {
    ExclusiveProbe probe(oldPath);
    failure = probe.refused() ? EWOULDBLOCK : renameWithoutReplacing(nativePath(oldPath), nativePath(newPath));
  }
  countFileOperation("rename", newPath);
  return noted(failure) ? -1 : 0;
}

int FERASE(const std::string& path) {
  int failure;
  {
    ExclusiveProbe probe(path);
    if (probe.refused())
      failure = EWOULDBLOCK;
    else if (isReadOnlyFile(path))
      failure = EACCES;
    else
      failure = ::unlink(nativePath(path).c_str()) == 0 ? 0 : errno;
  }
  countFileOperation("erase", path);
  return noted(failure) ? -1 : 0;
}

int MAKEDIR(const std::string& path) {
  int failure = ::mkdir(nativePath(path).c_str(), 0777) == 0 ? 0 : errno;
  countFileOperation("makedir", path);
  return noted(failure);
}

namespace files_system {

void noteError(std::uint32_t code) { lastError = code; }
bool isReadOnly(const std::string& path) { return isReadOnlyFile(path); }
std::uint32_t accessDenied() { return EACCES; }
std::uint32_t cancelled() { return ECANCELED; }
std::uint32_t ioFailure() { return EIO; }

}  // namespace files_system

std::uint32_t FERROR() { return lastError; }

}  // namespace plat
