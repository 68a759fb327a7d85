// Win32 file handle. Paths are ANSI (code page 1250 on the tool's machines),
// passed to the system as they are.
#include <windows.h>

#include "platform/os/fault_hook.h"
#include "platform/os/file.h"

namespace plat {

namespace {

// Turns a Win32 code into the system's message text, or "system error N" when there is none.
std::string systemMessage(DWORD code) {
  char* text = nullptr;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // Trailing line breaks, spaces and periods are trimmed off below.
  std::string s = n && text ? std::string(text, n) : "system error " + std::to_string(code);
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, which must be released with
  // LocalFree.
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
  return s;
}

HANDLE asHandle(void* h) { return static_cast<HANDLE>(h); }

// Maps FileShare onto what other handles may do: Exclusive shares nothing, DenyWrite lets others
// read, and DenyNone lets them read and write.
DWORD shareFlags(FileShare share) {
  switch (share) {
    case FileShare::Exclusive: return 0;
    case FileShare::DenyWrite: return FILE_SHARE_READ;
    case FileShare::DenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
  // A value outside the enum falls back to no sharing.
  return 0;
}

// OVERLAPPED only carries the position here, making ReadFile and WriteFile on this synchronous
// handle act at that offset. For example, 0x100000010 gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ov;
}

// 1 GiB, so each call's count fits in a DWORD; a 3 GiB write takes three calls.
constexpr std::size_t kMaxChunk = 1u << 30;

// Writes all of it: 0, or the system's error code.
DWORD writeAll(HANDLE h, std::uint64_t offset, const unsigned char* in, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    DWORD want = static_cast<DWORD>(count - done < kMaxChunk ? count - done : kMaxChunk);
    DWORD put = 0;
    OVERLAPPED ov = at(offset + done);
    if (!WriteFile(h, in + done, want, &put, &ov)) return GetLastError();
    // A write of nothing would loop for ever, so it fails as ERROR_WRITE_FAULT.
    if (put == 0) return ERROR_WRITE_FAULT;
    done += put;
  }
  return 0;
}

}  // namespace

OsError OsError::fromCode(std::uint32_t code, const std::string& operation, const std::string& file) {
  // Sharing and lock violations both mark the error as a sharing failure.
  bool sharing = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
  return OsError(ErrorInfo{ErrorKind::IOError, systemMessage(code), operation, file, code}, sharing);
}

OsError OsError::lastSystemError(const std::string& operation, const std::string& file) {
  return fromCode(GetLastError(), operation, file);
}

File::File(File&& other) noexcept
    : handle_(other.handle_),
      path_(std::move(other.path_)),
      writeBehind_(std::move(other.writeBehind_)) {
  // The moved-from handle is nulled, so its destructor and close() do nothing.
  other.handle_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // Pending write-behind flushes hold this handle, so they are settled before it is closed and
    // replaced.
    writeBehind_.settle();
    if (handle_) CloseHandle(asHandle(handle_));
    handle_ = other.handle_;
    path_ = std::move(other.path_);
    writeBehind_ = std::move(other.writeBehind_);
    other.handle_ = nullptr;
  }
  return *this;
}

File::~File() {
  writeBehind_.settle();
  if (handle_) CloseHandle(asHandle(handle_));
}

File File::open(const std::string& path, FileAccess access, FileShare share) {
  // Read access is always requested; ReadWrite adds write access.
  DWORD want = GENERIC_READ | (access == FileAccess::ReadWrite ? GENERIC_WRITE : 0);
  // OPEN_EXISTING fails for a missing file. The share flags make an open that conflicts with
  // another handle fail with ERROR_SHARING_VIOLATION.
  HANDLE h = CreateFileA(path.c_str(), want, shareFlags(share), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw OsError::lastSystemError("open", path);
  // A read-only file must refuse a read-write open the way Windows does for an
  // ordinary user; an administrator's token (and Wine running as root) would let it through.
  if (access == FileAccess::ReadWrite) {
    // The attributes are read by path after opening. If they cannot be read, the open stands.
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      CloseHandle(h);
      throw OsError::fromCode(ERROR_ACCESS_DENIED, "open", path);
    }
  }
  File f;
  f.handle_ = h;
  f.path_ = path;
  return f;
}

File File::create(const std::string& path, FileShare share) {
  // CREATE_ALWAYS empties an existing file or makes a new one, under the same share rules as open.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareFlags(share), nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD failure = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  // Counted for the fault hook whether or not the create failed, before any throw.
  countFileOperation("create", path);
  if (failure) throw OsError::fromCode(failure, "create", path);
  File f;
  f.handle_ = h;
  f.path_ = path;
  return f;
}

bool File::isOpen() const { return handle_ != nullptr; }

std::uint64_t File::size() const {
  LARGE_INTEGER n;
  if (!GetFileSizeEx(asHandle(handle_), &n)) throw OsError::lastSystemError("size", path_);
  return static_cast<std::uint64_t>(n.QuadPart);
}

std::uint64_t File::lastWriteTime() const {
  FILETIME t;
  if (!GetFileTime(asHandle(handle_), nullptr, nullptr, &t)) throw OsError::lastSystemError("file time", path_);
  // FILETIME counts 100-nanosecond ticks; its two halves are joined into one number, which
  // setLastWriteTime splits back the same way.
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

std::size_t File::readAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    DWORD want = static_cast<DWORD>(count - done < kMaxChunk ? count - done : kMaxChunk);
    DWORD got = 0;
    OVERLAPPED ov = at(offset + done);
    if (!ReadFile(asHandle(handle_), out + done, want, &got, &ov)) {
      // A read starting at or past the end fails with ERROR_HANDLE_EOF, which ends the loop as a
      // short read.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      throw OsError::lastSystemError("read", path_);
    }
    // A zero-byte read also ends the loop, so done falls short of count only at end of file.
    if (got == 0) break;
    done += got;
  }
  return done;
}

void File::writeAt(std::uint64_t offset, const void* data, std::size_t count) {
  DWORD failure = writeAll(asHandle(handle_), offset, static_cast<const unsigned char*>(data), count);
  countFileOperation("write", path_);
  if (failure) throw OsError::fromCode(failure, "write", path_);
  HANDLE h = asHandle(handle_);
  // The flush lambda holds the handle value, not this object.
  writeBehind_.wrote(count, [h] { FlushFileBuffers(h); });
}

void File::setLastWriteTime(std::uint64_t time) {
  FILETIME t;
  // Splits the 100-nanosecond count into FILETIME's two halves, as lastWriteTime joins them.
  t.dwLowDateTime = static_cast<DWORD>(time);
  t.dwHighDateTime = static_cast<DWORD>(time >> 32);
  DWORD failure = SetFileTime(asHandle(handle_), nullptr, nullptr, &t) ? 0 : GetLastError();
  countFileOperation("settime", path_);
  if (failure) throw OsError::fromCode(failure, "settime", path_);
}

void File::truncate(std::uint64_t size) {
  LARGE_INTEGER pos;
  pos.QuadPart = static_cast<LONGLONG>(size);
  // Moves the handle's file pointer to size and cuts the file there. readAt and writeAt pass their
  // own offsets, so the moved pointer does not affect them.
  bool ok = SetFilePointerEx(asHandle(handle_), pos, nullptr, FILE_BEGIN) && SetEndOfFile(asHandle(handle_));
  DWORD failure = ok ? 0 : GetLastError();
  countFileOperation("truncate", path_);
  if (failure) throw OsError::fromCode(failure, "truncate", path_);
}

void File::flush() {
  writeBehind_.settle();
  // Settled first, so deferred flushes finish before the final FlushFileBuffers.
  DWORD failure = FlushFileBuffers(asHandle(handle_)) ? 0 : GetLastError();
  countFileOperation("flush", path_);
  if (failure) throw OsError::fromCode(failure, "flush", path_);
}

void File::close() {
  if (!handle_) return;
  writeBehind_.settle();
  HANDLE h = asHandle(handle_);
  // Cleared before CloseHandle, so even after a throw below a second close() returns at once.
  handle_ = nullptr;
  bool closed = CloseHandle(h);
  // GetLastError is read straight after CloseHandle, before anything can replace it.
  DWORD failure = closed ? 0 : GetLastError();
  if (!closed) throw OsError::fromCode(failure, "close", path_);
}

}  // namespace plat
