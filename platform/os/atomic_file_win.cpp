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

}  // namespace

void replaceFile(const std::string& from, const std::string& to) {
  // Windows refuses to replace a read-only file; Wine, and a process with the
  // rights to ignore the flag, would not: refuse it here for them.
  DWORD existing = GetFileAttributesA(to.c_str());
  bool readOnly = existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY);
  bool moved = !readOnly &&
               MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  DWORD failure = readOnly ? ERROR_ACCESS_DENIED : moved ? 0 : GetLastError();
  countFileOperation("replace", to);
  if (!moved) {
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
