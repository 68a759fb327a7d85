// Holding an old file on Windows: a second name in its folder, opened for
// deletion on close once the plain call has left it the file's only name.
#include <windows.h>

#include <cstring>

#include "platform/os/atomic_file.h"
#include "platform/os/space_release_system.h"

namespace plat::space_release_system {

namespace {

std::string secondNameFor(const std::string& path) {
  std::string name = temporaryPathFor(path);
  name.insert(name.rfind(kTemporaryPrefix) + std::strlen(kTemporaryPrefix), "OLD~");
  return name;
}

}  // namespace

bool holdBefore(const std::string& path, HeldFile& held) {
  // A read-only file's second name could not be erased again: such a file
  // is left to the plain call.
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  // A file another handle holds without letting it go is refused by the plain
  // call: it gets no second name, which could not be erased again either.
  HANDLE probe = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  std::string second = secondNameFor(path);
  if (!CreateHardLinkA(second.c_str(), path.c_str(), nullptr)) return false;
  held.secondName = second;
  return true;
}

bool keepAfter(HeldFile& held) {
  HANDLE h = CreateFileA(held.secondName.c_str(), GENERIC_READ | DELETE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileA(held.secondName.c_str());  // the space is freed here, as the plain call would have
    return false;
  }
  char byte;
  DWORD read = 0;
  ReadFile(h, &byte, 1, &read, nullptr);
  held.handle = reinterpret_cast<std::intptr_t>(h);
  return true;
}

void dropAfter(HeldFile& held) {
  // The old file keeps its own name; the second one goes and frees nothing.
  DeleteFileA(held.secondName.c_str());
}

void release(HeldFile& held) {
  if (held.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(held.handle));
  held.handle = -1;
}

}  // namespace plat::space_release_system
