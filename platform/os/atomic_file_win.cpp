// The replacing move and the temporaries' cleanup on the system's ANSI calls.
#include <windows.h>

#include "platform/os/atomic_file.h"
#include "platform/os/atomic_file_system.h"
#include "platform/os/fault_hook.h"
#include "platform/os/file.h"

namespace plat {

namespace atomic_file_system {

bool eraseFile(const std::string& path) {
  bool done = DeleteFileA(path.c_str()) != 0;
  countFileOperation("erase", path);
  return done;
}

}  // namespace atomic_file_system

namespace {

// Closes a search handle on every way out.
struct SearchOwner {
  HANDLE h;
  ~SearchOwner() {
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
  }
};

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  char last = folder.back();
  if (last == '\\' || last == '/' || (folder.size() == 2 && last == ':')) return folder + name;
  return folder + "\\" + name;
}

// The attributes a replaced file hands on to its new content. Read-only never
// comes to this (such a file is refused); the archive bit is the new file's
// own, set as for any file whose content changed.
constexpr DWORD kCarriedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kSettableAttributes = kCarriedAttributes | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;

DWORD settable(DWORD attributes) {
  attributes &= kSettableAttributes;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Moves from over to; 0 done, else the system's error code.
DWORD moveReplacing(const std::string& from, const std::string& to) {
  // Windows refuses to replace a read-only file; Wine, and a process with the
  // rights to ignore the flag, would not: refuse it here for them.
  const DWORD existing = GetFileAttributesA(to.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
  const bool carry = existing != INVALID_FILE_ATTRIBUTES && (existing & kCarriedAttributes) != 0 &&
                     !(existing & FILE_ATTRIBUTE_DIRECTORY);
  DWORD own = 0;
  if (carry) {
    own = GetFileAttributesA(from.c_str());
    if (own == INVALID_FILE_ATTRIBUTES) return GetLastError();
    if (!SetFileAttributesA(from.c_str(), settable(own | (existing & kCarriedAttributes)))) return GetLastError();
  }
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  const DWORD failure = GetLastError();
  // The temporary stays behind for its owner to erase or make anew, and the
  // system will not create over a hidden or system file: give it back its own.
  if (carry) SetFileAttributesA(from.c_str(), settable(own));
  return failure;
}

}  // namespace

void replaceFile(const std::string& from, const std::string& to) {
  const DWORD failure = moveReplacing(from, to);
  countFileOperation("replace", to);
  if (failure) {
    OsError e = OsError::fromCode(failure, "replace", to);
    ErrorInfo info = e.info();
    info.description += " (moving " + from + " over " + to + ")";
    throw OsError(info, e.isSharingViolation());
  }
}

int removeTemporaryFiles(const std::string& folder) {
  WIN32_FIND_DATAA found;
  SearchOwner search{FindFirstFileA(inFolder(folder, std::string(kTemporaryPrefix) + "*").c_str(), &found)};
  if (search.h == INVALID_HANDLE_VALUE) return 0;
  int erased = 0;
  do {
    // The system's search also matches short (8.3) names: judge the long one.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !isTemporaryName(found.cFileName)) continue;
    if (atomic_file_system::eraseFile(inFolder(folder, found.cFileName))) ++erased;
  } while (FindNextFileA(search.h, &found));
  return erased;
}

}  // namespace plat
