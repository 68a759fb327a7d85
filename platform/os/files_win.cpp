#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>


#include "platform/os/atomic_file.h"
#include "platform/os/atomic_file_system.h"
#include "platform/os/fault_hook.h"
#include "platform/os/file.h"
#include "platform/os/files.h"

namespace plat {

namespace {

thread_local std::uint32_t lastError = 0;

template <class T>
T note(bool ok, T good, T bad) {
  lastError = ok ? 0 : GetLastError();
  return ok ? good : bad;
}

// A block per read and write call: smaller blocks cost a system call per
// few hundred bytes of a table that may hold gigabytes.
constexpr DWORD kBlock = 1024 * 1024;

// Closes a handle when the scope ends, whatever path the copy takes.
struct HandleOwner {
  HANDLE h;
  explicit HandleOwner(HANDLE handle) : h(handle) {}
  ~HandleOwner() { close(); }
  bool close() {
    bool ok = h == INVALID_HANDLE_VALUE || CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    return ok;
  }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;
};

// Copies every block of in to out: 0 when all of it went, else the system
// error; ERROR_OPERATION_ABORTED when `stop` was set between two blocks.
DWORD copyBlocks(HANDLE in, HANDLE out, const std::string& outPath, std::uint64_t& total,
                 const std::atomic<bool>* stop) {
  std::vector<char> buffer(kBlock);
  char* block = buffer.data();
  WriteBehind writeBehind;
  for (;;) {
    if (stop && stop->load()) return ERROR_OPERATION_ABORTED;
    DWORD got = 0;
    if (!ReadFile(in, block, kBlock, &got, nullptr)) return GetLastError();
    if (got == 0) return 0;
    DWORD put = 0;
    BOOL ok = WriteFile(out, block, got, &put, nullptr);
    DWORD failure = ok ? (put < got ? ERROR_WRITE_FAULT : 0) : GetLastError();
    countFileOperation("write", outPath);
    if (failure) return failure;
    total += put;
    if (writeBehind.due(put)) writeBehind.start([out] { FlushFileBuffers(out); });
  }
}

// The copy into the temporary, up to its closing: 0 or the system error.
// made tells whether the temporary was created (and so is this copy's to remove).
DWORD copyIntoTemporary(HANDLE in, const FILETIME* written, const std::string& temporary, std::uint64_t& total,
                        bool& made, const std::atomic<bool>* stop) {
  HandleOwner out(
      CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD failure = out.h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  countFileOperation("create", temporary);
  if (failure) return failure;
  made = true;
  if ((failure = copyBlocks(in, out.h, temporary, total, stop))) return failure;
  if (written) {
    failure = SetFileTime(out.h, nullptr, nullptr, written) ? 0 : GetLastError();
    countFileOperation("settime", temporary);
    if (failure) return failure;
  }
  failure = FlushFileBuffers(out.h) ? 0 : GetLastError();
  countFileOperation("flush", temporary);
  if (failure) return failure;
  return out.close() ? 0 : GetLastError();
}

}  // namespace

bool FILE(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return note(false, true, false);
  lastError = 0;
  return (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

int FRENAME(const std::string& oldPath, const std::string& newPath) {
  // MoveFileA without MOVEFILE_REPLACE_EXISTING: an existing target is refused.
  bool done = MoveFileA(oldPath.c_str(), newPath.c_str()) != 0;
  DWORD failure = done ? 0 : GetLastError();
  countFileOperation("rename", newPath);
  lastError = failure;
  return done ? 0 : -1;
}

int FERASE(const std::string& path) {
  bool done = DeleteFileA(path.c_str()) != 0;
  DWORD failure = done ? 0 : GetLastError();
  countFileOperation("erase", path);
  lastError = failure;
  return done ? 0 : -1;
}

int MAKEDIR(const std::string& path) {
  bool done = CreateDirectoryA(path.c_str(), nullptr) != 0;
  DWORD failure = done ? 0 : GetLastError();
  countFileOperation("makedir", path);
  lastError = failure;
  if (done) return 0;
  return failure ? static_cast<int>(failure) : -1;
}

struct PendingCopy {
  HandleOwner in{INVALID_HANDLE_VALUE};
  std::string target;
  std::string temporary;
  std::uint64_t total = 0;
  bool made = false;  // the temporary is there, and this copy's to remove
  DWORD failure = 0;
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
  copy->in.h = CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (copy->in.h == INVALID_HANDLE_VALUE) {
    copy->failure = GetLastError();
    return copy;
  }
  FILETIME written{};
  bool haveTime = GetFileTime(copy->in.h, nullptr, nullptr, &written) != 0;
  // Windows refuses to replace a read-only file; a process with the rights to
  // ignore the flag (an administrator under some systems) must not overwrite it either.
  DWORD existing = GetFileAttributesA(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
    copy->failure = ERROR_ACCESS_DENIED;
    return copy;
  }
  copy->failure = copyIntoTemporary(copy->in.h, haveTime ? &written : nullptr, copy->temporary, copy->total,
                                    copy->made, stop);
  return copy;
}

std::uint64_t completeCopy(PendingCopyPtr copy) {
  if (!copy->failure) {
    try {
      replaceFile(copy->temporary, copy->target);
      copy->made = false;  // moved: it is the target now
    } catch (const OsError& e) {
      copy->failure = e.code() ? e.code() : ERROR_WRITE_FAULT;
    }
  }
  const DWORD failure = copy->failure;
  const std::uint64_t total = copy->total;
  copy.reset();  // the temporary of a failed copy removed, the source closed
  lastError = failure;
  return failure ? 0 : total;
}

std::uint64_t FILECOPY(const std::string& source, const std::string& target) {
  return completeCopy(copyToTemporary(source, target, nullptr));
}

std::uint32_t FERROR() { return lastError; }

}  // namespace plat
