#include <windows.h>

#include <memory>

#include "platform/os/files.h"

namespace plat {

namespace {

thread_local std::uint32_t lastError = 0;

template <class T>
T note(bool ok, T good, T bad) {
  lastError = ok ? 0 : GetLastError();
  return ok ? good : bad;
}

constexpr DWORD kBlock = 1024 * 1024;

// Closes a handle when the scope ends, whatever path the copy takes.
struct HandleOwner {
  HANDLE h;
  explicit HandleOwner(HANDLE handle) : h(handle) {}
  ~HandleOwner() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;
};

}  // namespace

bool FILE(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return note(false, true, false);
  lastError = 0;
  return (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

int FRENAME(const std::string& oldPath, const std::string& newPath) {
  // MoveFileA without MOVEFILE_REPLACE_EXISTING: an existing target is refused.
  return note(MoveFileA(oldPath.c_str(), newPath.c_str()) != 0, 0, -1);
}

int FERASE(const std::string& path) { return note(DeleteFileA(path.c_str()) != 0, 0, -1); }

int MAKEDIR(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return lastError = 0, 0;
  lastError = GetLastError();
  return lastError ? static_cast<int>(lastError) : -1;
}

std::uint64_t FILECOPY(const std::string& source, const std::string& target) {
  HandleOwner in(CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (in.h == INVALID_HANDLE_VALUE) return note<std::uint64_t>(false, 0, 0);
  FILETIME written{};
  bool haveTime = GetFileTime(in.h, nullptr, nullptr, &written) != 0;
  // Windows refuses to recreate a read-only file; a process with the rights to
  // ignore the flag (an administrator under some systems) must not overwrite it either.
  DWORD existing = GetFileAttributesA(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
    lastError = ERROR_ACCESS_DENIED;
    return 0;
  }
  HandleOwner out(
      CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (out.h == INVALID_HANDLE_VALUE) return note<std::uint64_t>(false, 0, 0);

  std::uint64_t total = 0;
  DWORD failure = 0;
  std::unique_ptr<char[]> buffer(new char[kBlock]);
  char* block = buffer.get();
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.h, block, kBlock, &got, nullptr)) {
      failure = GetLastError();
      break;
    }
    if (got == 0) break;
    DWORD put = 0;
    BOOL ok = WriteFile(out.h, block, got, &put, nullptr);
    total += put;
    if (!ok || put < got) {
      failure = ok ? ERROR_WRITE_FAULT : GetLastError();
      break;
    }
  }
  if (haveTime) SetFileTime(out.h, nullptr, nullptr, &written);
  lastError = failure;
  return total;
}

std::uint32_t FERROR() { return lastError; }

}  // namespace plat
