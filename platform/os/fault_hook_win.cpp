#include <windows.h>

#include <mutex>

#include "platform/os/fault_hook_system.h"

namespace plat::fault_hook_system {

void appendToTrace(const std::string& tracePath, const std::string& bytes) {
  static std::mutex guard;
  static HANDLE trace = INVALID_HANDLE_VALUE;
  static bool tried = false;
  std::lock_guard<std::mutex> lock(guard);
  if (!tried) {
    tried = true;
    // FILE_APPEND_DATA alone: every write goes to the end, also when a child
    // process or a second run appends to the same trace.
    trace = CreateFileA(tracePath.c_str(), FILE_APPEND_DATA,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (trace == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(trace, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void endProcessNow(int exitCode) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
  ExitProcess(static_cast<UINT>(exitCode));  // not reached: TerminateProcess of oneself does not return
}

}  // namespace plat::fault_hook_system
