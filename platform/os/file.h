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
// Every failure is an OsError (os_error.h): a RuntimeError of kind IOError
// that carries the system error code and knows whether it was a sharing
// violation (the one failure the work areas treat as soft, NETERR).
//
// create, writeAt, setLastWriteTime, truncate and flush are counted file
// operations of the fault hook (fault_hook.h), each counted right after its
// system call, so a test can stop the process right after any one.
//
// Every write is made in line, by the thread that called writeAt. Every
// WriteBehind::kRun bytes written, the file is asked onto the disk on a
// background thread (an early flush, write_behind.h), so that the flush
// before a replacing move finds most of it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/os_error.h"
#include "platform/os/write_behind.h"

namespace plat {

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

  bool isOpen() const;
  const std::string& path() const { return path_; }

  std::uint64_t size() const;
  // The system's time of the last write to the file, in its own units: only
  // ever compared with another reading, or given to a file (setLastWriteTime).
  std::uint64_t lastWriteTime() const;
  // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
  std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t count) const;
  // Writes all `count` bytes at `offset`, extending the file when needed.
  void writeAt(std::uint64_t offset, const void* data, std::size_t count);
  // Gives the file the last-write time `time`, in lastWriteTime()'s units.
  void setLastWriteTime(std::uint64_t time);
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
  std::string path_;
  WriteBehind writeBehind_;
};

}  // namespace plat
