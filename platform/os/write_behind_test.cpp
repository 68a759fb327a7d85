// The write-behind asks for an early flush only once a run of bytes has been
// written, runs one at a time, and has always ended when settle() returns.
#include "platform/os/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/os/file.h"

namespace plat {
namespace {

TEST(WriteBehind, AFlushStartsAfterARunOfBytesOneAtATimeAndHasEndedAfterSettle) {
  WriteBehind w;
  std::atomic<int> flushes{0};
  w.wrote(WriteBehind::kRun - 1, [&] { flushes += 1000; });
  w.settle();
  EXPECT_EQ(flushes.load(), 0);
  // The run is full: a flush starts, and is held until the next write was seen.
  std::atomic<bool> release{false};
  w.wrote(1, [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++flushes;
  });
  // While that one runs, a second is not started: the bytes wait for the next.
  w.wrote(WriteBehind::kRun, [&] { flushes += 100; });
  release = true;
  w.settle();
  EXPECT_EQ(flushes.load(), 1);
  // After it ended, the bytes that waited start the next one.
  w.wrote(1, [&] { flushes += 10; });
  w.settle();
  EXPECT_EQ(flushes.load(), 11);
}

// A file written in appends of odd lengths past its early flushes, read and
// measured between them, ends byte for byte as written.
TEST(WriteBehind, AFileWrittenPastItsEarlyFlushesHoldsEveryByte) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("write-behind-" + std::to_string(::testing::UnitTest::GetInstance()
                                                                                      ->random_seed()) + ".bin"))
          .string();
  std::string expected;
  {
    File f = File::create(path);
    std::uint64_t at = 0;
    for (int i = 0; at < 2 * WriteBehind::kRun + 4096; ++i) {
      std::string chunk(1048125 + (i % 7) * 333, static_cast<char>('a' + i % 26));
      f.writeAt(at, chunk.data(), chunk.size());
      at += chunk.size();
      expected += chunk;
      if (i % 5 == 4) {
        ASSERT_EQ(f.size(), at);
        char last = 0;
        ASSERT_EQ(f.readAt(at - 1, &last, 1), 1u);
        ASSERT_EQ(last, expected.back());
      }
    }
    // A write elsewhere than where the held bytes end, then more appends.
    f.writeAt(5, "XYZ", 3);
    expected.replace(5, 3, "XYZ");
    f.writeAt(expected.size(), "tail", 4);
    expected += "tail";
    f.flush();
    f.close();
  }
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(path);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

}  // namespace
}  // namespace plat
