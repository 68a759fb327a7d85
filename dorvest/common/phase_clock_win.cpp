#include <windows.h>
#include <psapi.h>

#include "dorvest/common/phase_clock.h"

namespace dorvest {

double phaseClockSeconds() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / frequency;
}

unsigned long long peakMemoryBytes() {
  // Looked up at run time: the import the headers give is kernel32's K32GetProcessMemoryInfo (Windows 7 on),
  // and a program importing it does not start on XP. psapi.dll has GetProcessMemoryInfo on every system.
  using Query = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
  static const Query query = [] {
    HMODULE psapi = LoadLibraryA("psapi.dll");
    return psapi ? reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(psapi, "GetProcessMemoryInfo")))
                 : nullptr;
  }();
  PROCESS_MEMORY_COUNTERS memory{};
  if (query == nullptr || !query(GetCurrentProcess(), &memory, sizeof memory)) return 0;
  return memory.PeakWorkingSetSize;
}

}  // namespace dorvest
