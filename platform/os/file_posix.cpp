// POSIX twin of the file handle, for the native tests, tools and the headless
// run. Windows share modes are emulated with non-blocking flock(): exclusive
// opens take LOCK_EX, shared ones LOCK_SH (see file.h). Paths are the tool's,
// mapped for the system by nativePath (native_path.h); path() and every error
// keep the tool's spelling.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/fault_hook.h"
#include "platform/os/file.h"
#include "platform/os/native_path.h"

namespace plat {

namespace {

// Gives the C library's text for an errno code, used as OsError's message.
std::string describe(int code) { return std::strerror(code); }

// A refused non-blocking flock reports EWOULDBLOCK; EAGAIN is accepted too, since a system may
// define the two as different values.
bool isLockRefusal(int code) { return code == EWOULDBLOCK || code == EAGAIN; }

// The read-only attribute is the owner's missing write right; root would be
// let through, so the twin refuses a write to such a file itself, as the
// Win32 handle does.
bool readOnly(const struct stat& st) { return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Takes the advisory lock that stands in for the Windows share mode.
void lockForShare(int fd, FileShare share, const std::string& path, const char* operation) {
  // LOCK_NB makes a lock held elsewhere fail at once instead of waiting, as a Windows share
  // conflict does. Exclusive takes LOCK_EX; every other FileShare value takes LOCK_SH.
  int how = (share == FileShare::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (flock(fd, how) != 0) {
    // EINTR only means a signal came first, so the lock is tried again.
    if (errno == EINTR) continue;
    // The error is built before close, which may change errno. The descriptor is closed because
    // the caller gets no File and so has nothing to close.
    OsError e = OsError::lastSystemError(operation, path);
    ::close(fd);
    throw e;
  }
}

// Writes all of it: 0, or the system's error code.
int writeAll(int fd, std::uint64_t offset, const unsigned char* in, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    // pwrite at an explicit offset leaves the descriptor's file position alone. A partial write
    // carries on where it stopped: with 10 bytes and 4 written, the next call writes 6 at
    // offset+4.
    ssize_t n = ::pwrite(fd, in + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write of zero bytes would loop for ever, so it is reported as EIO.
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

OsError OsError::fromCode(std::uint32_t code, const std::string& operation, const std::string& file) {
  // A refused flock is reported as a sharing failure with its own message, the case Windows
  // reports as a sharing violation.
  bool sharing = isLockRefusal(static_cast<int>(code));
  std::string what = sharing ? "the file is in use by another process" : describe(static_cast<int>(code));
  return OsError(ErrorInfo{ErrorKind::IOError, what, operation, file, code}, sharing);
}

OsError OsError::lastSystemError(const std::string& operation, const std::string& file) {
  // Reads errno, so it must be called before any other system call can overwrite it.
  return fromCode(static_cast<std::uint32_t>(errno), operation, file);
}

File::File(File&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      writeBehind_(std::move(other.writeBehind_)) {
  // The moved-from handle gets -1, so its destructor and close() leave the descriptor alone.
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // Pending write-behind syncs hold this descriptor's number (see writeAt), so they are settled
    // before it is closed and replaced.
    writeBehind_.settle();
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    writeBehind_ = std::move(other.writeBehind_);
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  writeBehind_.settle();
  if (fd_ >= 0) ::close(fd_);
}

File File::open(const std::string& path, FileAccess access, FileShare share) {
  // O_CLOEXEC keeps the descriptor, and with it the flock, out of programs this process starts.
  int flags = (access == FileAccess::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  const std::string systemPath = nativePath(path);
  int fd;
  do fd = ::open(systemPath.c_str(), flags); while (fd < 0 && errno == EINTR);
  if (fd < 0) throw OsError::lastSystemError("open", path);
  struct stat st;
  // open(2) succeeds on a folder opened read-only, so a folder is refused here as EISDIR.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw OsError::fromCode(EISDIR, "open", path);
  }
  // root's O_RDWR open of a file without S_IWUSR succeeds above, so it is refused here as EACCES,
  // before any lock is taken.
  if (access == FileAccess::ReadWrite && fstat(fd, &st) == 0 && readOnly(st)) {
    ::close(fd);
    throw OsError::fromCode(EACCES, "open", path);
  }
  // The lock is taken last, after every check. On refusal lockForShare closes fd and throws.
  lockForShare(fd, share, path, "open");
  File f;
  f.fd_ = fd;
  f.path_ = path;
  return f;
}

File File::create(const std::string& path, FileShare share) {
  // Lock before emptying, so that a file another handle holds is not cut.
  const std::string systemPath = nativePath(path);
  struct stat st;
  int fd = -1;
  int failure = 0;
  // A read-only file is refused before any open, since root could otherwise open it and empty it.
  if (stat(systemPath.c_str(), &st) == 0 && readOnly(st)) {
    failure = EACCES;
  } else {
    // There is no O_TRUNC: an existing file is opened intact and emptied below only once the lock
    // is held. A new file gets 0666 less the umask.
    do fd = ::open(systemPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666); while (fd < 0 && errno == EINTR);
    failure = fd < 0 ? errno : 0;
  }
  if (!failure) {
    int how = (share == FileShare::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int r;
    do r = flock(fd, how); while (r != 0 && errno == EINTR);
    // Either failure leaves errno set. The descriptor is closed, so only a locked and emptied file
    // is handed out.
    if (r != 0 || ftruncate(fd, 0) != 0) {
      failure = errno;
      ::close(fd);
    }
  }
  // Counted for the fault hook whether or not the create failed, before any throw.
  countFileOperation("create", path);
  if (failure) throw OsError::fromCode(static_cast<std::uint32_t>(failure), "create", path);
  File f;
  f.fd_ = fd;
  f.path_ = path;
  return f;
}

bool File::isOpen() const { return fd_ >= 0; }

std::uint64_t File::size() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) throw OsError::lastSystemError("size", path_);
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t File::lastWriteTime() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) throw OsError::lastSystemError("file time", path_);
  // Nanoseconds since the epoch: tv_sec 2 and tv_nsec 5 give 2000000005.
  return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
}

std::size_t File::readAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw OsError::lastSystemError("read", path_);
    }
    // At end of file the result is short. Asking 100 bytes at offset 950 of a 1000-byte file gives
    // 50; a read at or past the end gives 0.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void File::writeAt(std::uint64_t offset, const void* data, std::size_t count) {
  int failure = writeAll(fd_, offset, static_cast<const unsigned char*>(data), count);
  countFileOperation("write", path_);
  if (failure) throw OsError::fromCode(static_cast<std::uint32_t>(failure), "write", path_);
  const int fd = fd_;
  // Syncing is handed to writeBehind_ with the byte count. The lambda holds the descriptor number,
  // not this object.
  writeBehind_.wrote(count, [fd] { ::fdatasync(fd); });
}

void File::setLastWriteTime(std::uint64_t time) {
  // UTIME_OMIT keeps the access time. The nanosecond count splits as lastWriteTime builds it:
  // 2000000005 gives 2 s and 5 ns.
  const struct timespec times[2] = {{0, UTIME_OMIT},
                                    {static_cast<time_t>(time / 1000000000u), static_cast<long>(time % 1000000000u)}};
  int failure = ::futimens(fd_, times) == 0 ? 0 : errno;
  countFileOperation("settime", path_);
  if (failure) throw OsError::fromCode(static_cast<std::uint32_t>(failure), "settime", path_);
}

void File::truncate(std::uint64_t size) {
  int failure = ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
  countFileOperation("truncate", path_);
  if (failure) throw OsError::fromCode(static_cast<std::uint32_t>(failure), "truncate", path_);
}

void File::flush() {
  writeBehind_.settle();
  int r;
  // fsync runs after settling, so data and metadata reach the disk.
  do r = ::fsync(fd_); while (r != 0 && errno == EINTR);
  int failure = r == 0 ? 0 : errno;
  countFileOperation("flush", path_);
  if (failure) throw OsError::fromCode(static_cast<std::uint32_t>(failure), "flush", path_);
}

void File::close() {
  if (fd_ < 0) return;
  writeBehind_.settle();
  int fd = fd_;
  // Marked closed before ::close, so even after a throw below a second close() returns at once.
  fd_ = -1;
  // EINTR counts as success.
  int failure = ::close(fd) != 0 && errno != EINTR ? errno : 0;
  if (failure) throw OsError::fromCode(static_cast<std::uint32_t>(failure), "close", path_);
}

}  // namespace plat
