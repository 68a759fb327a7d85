// hold: another process that has a file open with no sharing allowed, so the
// program under test meets a sharing violation (system error 32) when it
// opens the same file.
#include <cstdio>

#include "commands.h"

namespace windriver {

int cmdHold(const std::wstring& path, double seconds) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "windriver: cannot open the file exclusively (system error %lu)\n", GetLastError());
    return kFailed;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(seconds * 1000));
  CloseHandle(h);
  std::printf("released\n");
  return kOk;
}

}  // namespace windriver
