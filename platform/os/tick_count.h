// A 64-bit millisecond count made from the system's 32-bit one, which wraps every 49.7 days: GetTickCount64
// for systems that lack it (Windows XP), where the thread library needs it for its timed waits.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

// The 64-bit count for `now`, a reading of the 32-bit count, given `last`, the 64-bit count last handed out
// (0 before the first; the first reading is taken as is). A reading ahead of last's low half by less than
// 2^31 ms moves the count on by the difference, across a wrap of the 32-bit count if one came between; a
// reading behind it (a thread that read the clock before another but gets here after it) gets `last` back,
// so the count never goes back. Safe for many threads sharing one `last`. A wrap is counted as long as two
// calls are less than 24.8 days apart.
inline std::uint64_t extendTickCount(std::uint32_t now, std::atomic<std::uint64_t>& last) {
  std::uint64_t seen = last.load(std::memory_order_relaxed);
  for (;;) {
    std::uint64_t next = now;
    if (seen != 0) {
      const std::uint32_t ahead = now - static_cast<std::uint32_t>(seen);
      if (ahead >= 0x80000000u) return seen;
      next = seen + ahead;
    }
    if (last.compare_exchange_weak(seen, next, std::memory_order_relaxed)) return next;
  }
}

}  // namespace plat
