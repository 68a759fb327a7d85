// A move-only handle on one open file: positioned reads and writes, size,
// truncation, flushing. The table engine's only way to the disk.
//
// Open modes:
//   access  Read or ReadWrite
//   share   Exclusive  no other handle may open the file at all
//           DenyWrite  others may read, but nobody may write
//           DenyNone   others may read and write
// On Windows the share mode is the system's. The POSIX twin (for the native
// tests) emulates it with advisory locks: Exclusive takes flock(LOCK_EX), the
// two shared modes take flock(LOCK_SH), both non-blocking, so that a second
// exclusive open of a file that is already open fails the way Windows fails it.
//
// A read-only file refuses a read-write open, also to a process whose rights
// would let it through (an administrator, Wine or the POSIX twin run as root):
// the handle checks the attribute itself. The POSIX twin (where read-only is
// the owner's missing write right) refuses a create over it too, as Windows
// does, and takes the tool's Windows paths (platform/os/native_path.h).
//
// Every failure is an OsError: a RuntimeError of kind IOError that carries the
// system error code and knows whether it was a sharing violation (the one
// failure the work areas treat as soft, NETERR).
//
// create, writeAt, truncate and flush are counted file operations of the
// fault hook (fault_hook.h), so a test can stop the process right after any one.
//
// A file being filled may have its writes made by a thread of its own
// (queueWrites, write_queue.h): writeAt then returns once the bytes are
// queued, and every other operation first waits for the queued writes. A
// queued write that failed is raised by the next writeAt or the operation
// that waited for it. While the fault hook is set to stop the process, writes
// are made at once, so that the stop comes right after the counted write.
// Once such a file is large, its end may lie beyond its queued writes while
// they are made (the cache kept ready ahead of them, write_queue.h); every
// operation that waits for them finds the file ending where its writes end.
#pragma once

#include <cstddef>
#include <exception>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/base/error.h"
#include "platform/os/write_behind.h"
#include "platform/os/write_queue.h"

namespace plat {

class OsError : public RuntimeError {
 public:
  OsError(ErrorInfo info, bool sharingViolation)
      : RuntimeError(std::move(info)), sharingViolation_(sharingViolation) {}

  // The last system error of the calling thread (GetLastError / errno),
  // described for the operator, for `operation` on `file`.
  static OsError lastSystemError(const std::string& operation, const std::string& file);
  // A given system error code.
  static OsError fromCode(std::uint32_t code, const std::string& operation, const std::string& file);

  std::uint32_t code() const { return info().osCode; }
  // Win32 ERROR_SHARING_VIOLATION (32) or ERROR_LOCK_VIOLATION (33); on POSIX
  // a refused advisory lock.
  bool isSharingViolation() const { return sharingViolation_; }

 private:
  bool sharingViolation_;
};

enum class FileAccess { Read, ReadWrite };
enum class FileShare { Exclusive, DenyWrite, DenyNone };

class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();  // closes; errors on close are dropped here, call close() to see them

  // Opens an existing file.
  static File open(const std::string& path, FileAccess access, FileShare share);
  // Creates the file for reading and writing, emptying a file of that name.
  static File create(const std::string& path, FileShare share = FileShare::Exclusive);

  // A second handle on the same open file, with the same access and none of
  // the share-mode checks of a new open (those were passed by this one), for
  // another thread to read through. Never counted: it changes nothing.
  File duplicate() const;

  // From now on writes may be made by the file's own thread (see above).
  void queueWrites();
  // Waits for the queued writes; raises one that failed.
  void waitForQueuedWrites() const;
  // waitForQueuedWrites(), then starts writing what the queue wrote to the disk on a
  // thread of its own (an early flush, write_behind.h), so that a flush()
  // to come finds it there. A file whose writes are not queued is left to
  // its own early flushes.
  void waitForQueuedWritesAndFlushEarly();

  bool isOpen() const;
  const std::string& path() const { return path_; }

  std::uint64_t size() const;
  // The system's time of the last write to the file, in its own units: only
  // ever compared with another reading of the same file.
  std::uint64_t lastWriteTime() const;
  // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
  std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t count) const;
  // Writes all `count` bytes at `offset`, extending the file when needed.
  void writeAt(std::uint64_t offset, const void* data, std::size_t count);
  // Cuts (or extends) the file to `size` bytes.
  void truncate(std::uint64_t size);
  // Returns once everything written so far is on the disk itself, not only in
  // the system's cache (FlushFileBuffers / fsync): what a replacing move of
  // this file over another must wait for.
  void flush();
  void close();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // HANDLE; null when closed
#else
  int fd_ = -1;
#endif
  // The queue goes (its thread ends); a failure it still holds is returned.
  std::exception_ptr endQueue() noexcept;

  std::string path_;
  WriteBehind writeBehind_;
  std::unique_ptr<WriteQueue> queue_;
};

}  // namespace plat
