// Tasks run beside the caller when a thread is to be had and in line when
// not, and a failure of either kind comes out of wait().
#include "platform/os/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace plat {
namespace {

TEST(TaskGroup, RunsTasksBesideTheCallerAndWaitsForAllOfThem) {
  std::atomic<int> ran{0};
  std::atomic<bool> release{false};
  TaskGroup group;
  for (int i = 0; i < 3; ++i)
    group.run([&] {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++ran;
    });
  EXPECT_TRUE(group.busy());
  EXPECT_EQ(ran, 0);  // run() did not wait for them
  release = true;
  group.wait();
  EXPECT_FALSE(group.busy());
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(runningBackgroundThreads(), 0u);
}

TEST(TaskGroup, PastTheBoundATaskRunsInLine) {
  std::atomic<bool> release{false};
  TaskGroup holders;
  for (std::size_t i = 0; i < TaskGroup::kMaxBackgroundThreads; ++i)
    holders.run([&] {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  ASSERT_EQ(runningBackgroundThreads(), TaskGroup::kMaxBackgroundThreads);
  TaskGroup extra;
  std::thread::id where;
  extra.run([&] { where = std::this_thread::get_id(); });
  EXPECT_EQ(where, std::this_thread::get_id());  // ran before run() returned, on this thread
  EXPECT_FALSE(extra.busy());
  release = true;
  holders.wait();
}

TEST(TaskGroup, WaitRethrowsTheFirstFailureOnceWhetherInLineOrBeside) {
  for (bool inLine : {false, true}) {
    std::atomic<bool> release{false};
    TaskGroup holders;
    if (inLine)
      for (std::size_t i = 0; i < TaskGroup::kMaxBackgroundThreads; ++i)
        holders.run([&] {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    TaskGroup group;
    group.run([] { throw std::runtime_error("first"); });
    std::atomic<bool> secondRan{false};
    group.run([&] { secondRan = true; });
    try {
      group.wait();
      ADD_FAILURE() << "no failure came out, in line: " << inLine;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_TRUE(secondRan);
    group.wait();  // reported once
    release = true;
    holders.wait();
  }
}

}  // namespace
}  // namespace plat
