// GetTickCount64 for the thread library, on systems with and without it.
//
// winpthreads (its misc.o, which its mutexes, condition variables and threads pull in) calls kernel32's
// GetTickCount64 through the import slot __imp_GetTickCount64. kernel32 has that function only from
// Vista on, and Windows XP's loader refuses a program that imports it. This object defines the slot
// itself: an object on the link line satisfies the symbol before any library is searched, so kernel32's
// import library is never asked for it and the program does not import the name. The slot points at a
// function that calls the system's own GetTickCount64 where there is one, looked up once at run time, and
// elsewhere extends GetTickCount's 32-bit count (platform/os/tick_count.h).
//
// Linked into every Windows executable of the build as an object (platform/xp/CMakeLists.txt): as a
// member of a static library it would be looked for only after kernel32's import library had supplied
// the slot.
#include <windows.h>

#include <atomic>

#include "platform/os/tick_count.h"

namespace {

using TickCount64 = ULONGLONG(WINAPI*)();

std::atomic<std::uint64_t> lastTickCount{0};
std::atomic<TickCount64> systemTickCount{nullptr};

ULONGLONG WINAPI tickCountFromWraps() { return plat::extendTickCount(GetTickCount(), lastTickCount); }

ULONGLONG WINAPI tickCount64() {
  TickCount64 f = systemTickCount.load(std::memory_order_acquire);
  if (f == nullptr) {
    // Two threads may both look it up; they find the same answer.
    f = reinterpret_cast<TickCount64>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64")));
    if (f == nullptr) f = &tickCountFromWraps;
    systemTickCount.store(f, std::memory_order_release);
  }
  return f();
}

}  // namespace

// The slot's name as the import library spells it: i686 names carry a leading underscore and the
// stdcall argument size.
#if defined(__i386__)
#define VENKOR_TICK_COUNT64_SLOT "__imp__GetTickCount64@0"
#else
#define VENKOR_TICK_COUNT64_SLOT "__imp_GetTickCount64"
#endif

extern "C" {
extern TickCount64 const tickCount64Slot __asm__(VENKOR_TICK_COUNT64_SLOT);
TickCount64 const tickCount64Slot = &tickCount64;
}
