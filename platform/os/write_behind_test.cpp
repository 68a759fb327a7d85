// The write-behind asks for an early flush only once a run of bytes has been
// written, runs one at a time, and has always ended when settle() returns.
#include "platform/os/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace plat {
namespace {

TEST(WriteBehind, AFlushIsDueAfterARunOfBytesAndHasEndedAfterSettle) {
  WriteBehind w;
  std::atomic<int> flushes{0};
  EXPECT_FALSE(w.due(WriteBehind::kRun - 1));
  ASSERT_TRUE(w.due(1));
  w.start([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++flushes;
  });
  // While that one runs, a second is not started: the bytes wait for the next.
  ASSERT_TRUE(w.due(WriteBehind::kRun));
  w.start([&] { flushes += 100; });
  w.settle();
  EXPECT_EQ(flushes.load(), 1);
  // After it ended, the next run starts one again.
  ASSERT_TRUE(w.due(WriteBehind::kRun));
  w.start([&] { flushes += 10; });
  w.settle();
  EXPECT_EQ(flushes.load(), 11);
}

}  // namespace
}  // namespace plat
