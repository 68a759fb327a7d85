// POSIX twin of the replacing move and the temporaries' cleanup. The tool's
// paths are mapped for the system (native_path.h) and reported as the tool
// spells them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/os/atomic_file.h"
#include "platform/os/atomic_file_system.h"
#include "platform/os/fault_hook.h"
#include "platform/os/file.h"
#include "platform/os/native_path.h"
#include "platform/os/share_probe_posix.h"

namespace plat {

namespace atomic_file_system {

bool eraseFile(const std::string& path) {
  bool done = ::unlink(nativePath(path).c_str()) == 0;
  countFileOperation("erase", path);
  return done;
}

}  // namespace atomic_file_system

namespace {

// The folder the system files path in.
std::string systemFolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the folder's entries durable, so that a finished move survives a power
// cut. As well as the file system allows: some cannot flush a folder at all.
void flushFolder(const std::string& folder) {
  int fd;
  do fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Where Wine and Samba keep a file's DOS attributes (hidden, system...).
constexpr char kDosAttributes[] = "user.DOSATTRIB";

// Gives the new content the replaced file's access rights and DOS attributes;
// 0 done (or nothing to replace), else errno.
int carryAttributes(const std::string& systemFrom, const std::string& systemTo) {
  struct stat old;
  if (::stat(systemTo.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return 0;
  if (::chmod(systemFrom.c_str(), old.st_mode & 0777) != 0) return errno;
  ssize_t size = ::getxattr(systemTo.c_str(), kDosAttributes, nullptr, 0);
  std::vector<char> value(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (size > 0) size = ::getxattr(systemTo.c_str(), kDosAttributes, value.data(), value.size());
  if (size < 0) {
    // None, or a file system without them; a temporary an earlier run left may have its own.
    ::removexattr(systemFrom.c_str(), kDosAttributes);
    return 0;
  }
  return ::setxattr(systemFrom.c_str(), kDosAttributes, value.data(), static_cast<std::size_t>(size), 0) == 0
             ? 0
             : errno;
}

int moveReplacing(const std::string& from, const std::string& to) {
  ExclusiveProbe source(from), target(to);
  if (source.refused() || target.refused()) return EWOULDBLOCK;
  if (isReadOnlyFile(to)) return EACCES;
  const std::string systemFrom = nativePath(from), systemTo = nativePath(to);
  if (int failure = carryAttributes(systemFrom, systemTo)) return failure;
  if (::rename(systemFrom.c_str(), systemTo.c_str()) != 0) return errno;
  flushFolder(systemFolderOf(systemTo));
  return 0;
}

// Joined with the folder's own separator: the tool's backslash or the system's slash.
std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + (folder.find('\\') != std::string::npos ? "\\" : "/") + name;
}

}  // namespace

void replaceFile(const std::string& from, const std::string& to) {
  int failure = moveReplacing(from, to);
  countFileOperation("replace", to);
  if (failure) {
    OsError e = OsError::fromCode(static_cast<std::uint32_t>(failure), "replace", to);
    ErrorInfo info = e.info();
    info.description += " (moving " + from + " over " + to + ")";
    throw OsError(info, e.isSharingViolation());
  }
}

int removeTemporaryFiles(const std::string& folder) {
  const std::string systemFolder = folder.empty() ? std::string() : nativePath(folder);
  DIR* dir = ::opendir(systemFolder.empty() ? "." : systemFolder.c_str());
  if (!dir) return 0;
  int erased = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (!isTemporaryName(name)) continue;
    std::string path = inFolder(folder, name);
    struct stat st;
    if (::lstat(inFolder(systemFolder, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    ExclusiveProbe probe(path);  // a temporary another handle is writing is not ours to take
    if (probe.refused()) continue;
    if (atomic_file_system::eraseFile(path)) ++erased;
  }
  ::closedir(dir);
  return erased;
}

}  // namespace plat
