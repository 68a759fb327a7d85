/*
 * Win32 file services of the runtime: each makes one system call, reports success or failure by
 * its result, and leaves the call's error code in a per-thread slot that FERROR() reads back.
 * files_system lets other services set that slot and name Win32 codes.
 */
#include <windows.h>

#include "platform/os/fault_hook.h"
#include "platform/os/files.h"
#include "platform/os/files_system.h"

namespace plat {

namespace {

// Set to zero after a success, so FERROR() speaks only of this thread's latest call.
thread_local std::uint32_t lastError = 0;

template <class T>
T note(bool ok, T good, T bad) {
  lastError = ok ? 0 : GetLastError();
  return ok ? good : bad;
}

}  // namespace

bool FILE(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return note(false, true, false);
  lastError = 0;
  // A directory, or a hidden or system file, answers false, just as a missing file does.
  return (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

int FRENAME(const std::string& oldPath, const std::string& newPath) {
  // MoveFileA without MOVEFILE_REPLACE_EXISTING: an existing target is refused.
  bool done = MoveFileA(oldPath.c_str(), newPath.c_str()) != 0;
  // Saved before countFileOperation runs, so nothing it does can change the code that FERROR()
  // reports.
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
  // On failure this is the Win32 code itself; it is -1 only if the system set none.
  return failure ? static_cast<int>(failure) : -1;
}

namespace files_system {

void noteError(std::uint32_t code) { lastError = code; }

bool isReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

std::uint32_t accessDenied() { return ERROR_ACCESS_DENIED; }
std::uint32_t cancelled() { return ERROR_OPERATION_ABORTED; }
std::uint32_t ioFailure() { return ERROR_WRITE_FAULT; }

}  // namespace files_system

std::uint32_t FERROR() { return lastError; }

}  // namespace plat
