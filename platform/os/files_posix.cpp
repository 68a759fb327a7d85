// POSIX twin of the file services, for the native runs and tests: the Windows
// behaviour kept where the system differs (see files.h). Each call maps the
// tool's paths for the system (native_path.h) and counts and reports them in
// the tool's spelling.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/os/atomic_file.h"
#include "platform/os/atomic_file_system.h"
#include "platform/os/fault_hook.h"
#include "platform/os/file.h"
#include "platform/os/files.h"
#include "platform/os/native_path.h"
#include "platform/os/share_probe_posix.h"

namespace plat {

namespace {

thread_local std::uint32_t lastError = 0;

constexpr std::size_t kBlock = 1024 * 1024;  // as on Windows: a block per call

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

// The copy into the temporary, up to its closing: 0 or the system error.
// made tells whether the temporary was created (and so is this copy's to remove).
int copyIntoTemporary(const File& in, const struct timespec* written, const std::string& temporary,
                      std::uint64_t& total, bool& made, const std::atomic<bool>* stop) {
  try {
    File out = File::create(temporary, FileShare::Exclusive);
    made = true;
    std::vector<char> buffer(kBlock);
    char* block = buffer.data();
    for (;;) {
      if (stop && stop->load()) return ECANCELED;
      std::size_t got = in.readAt(total, block, kBlock);
      if (got == 0) break;
      out.writeAt(total, block, got);
      total += got;
    }
    if (written) {
      const struct timespec times[2] = {{0, UTIME_OMIT}, *written};
      int failure = ::utimensat(AT_FDCWD, nativePath(temporary).c_str(), times, 0) == 0 ? 0 : errno;
      countFileOperation("settime", temporary);
      if (failure) return failure;
    }
    out.flush();
    out.close();
    return 0;
  } catch (const OsError& e) {
    return e.code() ? static_cast<int>(e.code()) : EIO;
  }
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

struct PendingCopy {
  File in;
  std::string target;
  std::string temporary;
  std::uint64_t total = 0;
  bool made = false;  // the temporary is there, and this copy's to remove
  int failure = 0;
};

void PendingCopyDeleter::operator()(PendingCopy* copy) const {
  if (copy->made) atomic_file_system::eraseFile(copy->temporary);
  delete copy;  // closes the source
}

PendingCopyPtr copyToTemporary(const std::string& source, const std::string& target,
                               const std::atomic<bool>* stop) {
  PendingCopyPtr copy(new PendingCopy);
  copy->target = target;
  copy->temporary = temporaryPathFor(target);
  try {
    copy->in = File::open(source, FileAccess::Read, FileShare::DenyWrite);
  } catch (const OsError& e) {
    copy->failure = e.code() ? static_cast<int>(e.code()) : EIO;
    return copy;
  }
  struct stat st;
  bool haveTime = ::stat(nativePath(source).c_str(), &st) == 0;
  // Windows refuses to replace a read-only file; so does the twin.
  if (isReadOnlyFile(target)) {
    copy->failure = EACCES;
    return copy;
  }
  copy->failure =
      copyIntoTemporary(copy->in, haveTime ? &st.st_mtim : nullptr, copy->temporary, copy->total, copy->made, stop);
  return copy;
}

std::uint64_t completeCopy(PendingCopyPtr copy) {
  if (!copy->failure) {
    try {
      replaceFile(copy->temporary, copy->target);
      copy->made = false;  // moved: it is the target now
    } catch (const OsError& e) {
      copy->failure = e.code() ? static_cast<int>(e.code()) : EIO;
    }
  }
  const int failure = copy->failure;
  const std::uint64_t total = copy->total;
  copy.reset();  // the temporary of a failed copy removed, the source closed
  noted(failure);
  return failure ? 0 : total;
}

std::uint64_t FILECOPY(const std::string& source, const std::string& target) {
  return completeCopy(copyToTemporary(source, target, nullptr));
}

std::uint32_t FERROR() { return lastError; }

}  // namespace plat
