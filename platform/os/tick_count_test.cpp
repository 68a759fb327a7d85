// The 64-bit count made from readings of the 32-bit one: across wraps, against a reading that comes late,
// and from many threads at once.
#include "platform/os/tick_count.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace plat {
namespace {

struct Case {
  std::uint64_t last;
  std::uint32_t now;
  std::uint64_t want;  // both the result and the new `last`
};

const Case kCases[] = {
    {0, 12345, 12345},                                 // the first reading is taken as is
    {0, 0xF0000000u, 0xF0000000u},                     // even one past half the range
    {1000, 1500, 1500},                                // on by the difference
    {1000, 1000, 1000},                                // the same reading
    {0xFFFFFF00u, 0x100, 0x100000100ull},              // across the wrap
    {0x3FFFFFF00ull, 0x20, 0x400000020ull},            // across a later wrap
    {0x100000100ull, 0x7FFFFFFFu + 0x100, 0x1800000FFull},  // the farthest step that counts as ahead
    {5000, 4000, 5000},                                // a late reading: the count does not go back
    {0x100000100ull, 0xFFFFFFF0u, 0x100000100ull},     // late, from before the wrap
};

TEST(TickCount, ExtendsTheReadingAcrossWraps) {
  for (const Case& c : kCases) {
    std::atomic<std::uint64_t> last{c.last};
    EXPECT_EQ(extendTickCount(c.now, last), c.want) << "last " << c.last << " now " << c.now;
    EXPECT_EQ(last.load(), c.want) << "last " << c.last << " now " << c.now;
  }
}

// Threads read one shared clock that runs across a wrap, each making its readings in order; whatever order
// they reach the count in, no thread sees it go back, and it ends at the clock's last reading, past the
// wrap. The clock covers less than 2^31 ms, so however late a thread gets to its reading, it is never
// taken for one from after another wrap.
TEST(TickCount, ManyThreadsNeverSeeTheCountGoBack) {
  constexpr std::uint64_t kStart = 0xC0000000u;
  constexpr std::uint64_t kEnd = 0x13FFF0000ull;
  constexpr std::uint64_t kStep = 0x10000;
  std::atomic<std::uint64_t> clock{kStart};
  std::atomic<std::uint64_t> last{kStart};
  std::vector<std::thread> threads;
  std::atomic<int> backwards{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      std::uint64_t mine = 0;
      for (;;) {
        const std::uint64_t reading = clock.fetch_add(kStep) + kStep;
        if (reading > kEnd) return;
        const std::uint64_t got = extendTickCount(static_cast<std::uint32_t>(reading), last);
        if (got < mine) backwards.fetch_add(1);
        mine = got;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(backwards.load(), 0);
  EXPECT_EQ(last.load(), kEnd);
}

}  // namespace
}  // namespace plat
