// Queued writes are made in the order given, from copies (the caller's buffer
// is free at once), and a failed one stops the queue and is raised by every
// call after it. On a file: every other operation sees the queued writes, and
// a write that failed is raised by the close at the latest.
#include "platform/os/write_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/file.h"
#include "tests/support/file_size_limit.h"

namespace plat {
namespace {

struct FakeDisk {
  std::vector<unsigned char> bytes;
  std::atomic<int> writes{0};
  int failAt = -1;  // the write (counted from 0) that fails
  WriteQueue::Write writer() {
    return [this](std::uint64_t offset, const unsigned char* data, std::size_t count) -> std::uint32_t {
      int n = writes++;
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // slower than the pushes
      if (n == failAt) return 28;
      if (bytes.size() < offset + count) bytes.resize(offset + count);
      std::memcpy(bytes.data() + offset, data, count);
      return 0;
    };
  }
};

TEST(WriteQueue, WritesAreMadeInOrderFromCopiesOfTheCallersBytes) {
  FakeDisk disk;
  std::vector<unsigned char> expected;
  {
    WriteQueue q(disk.writer(), nullptr, "T.DBF");
    std::vector<unsigned char> buffer;
    std::uint64_t at = 0;
    // Blocks of many sizes, one larger than the whole queue, and rewrites of
    // bytes already queued (a header after its records): the last one given wins.
    const std::size_t sizes[] = {1, 700, 4096, WriteQueue::kMaxQueued + 3, 0, 65537, 31};
    for (int round = 0; round < 3; ++round) {
      for (std::size_t size : sizes) {
        buffer.assign(size, static_cast<unsigned char>(size + round));
        ASSERT_TRUE(q.push(at, buffer.data(), buffer.size()));
        if (expected.size() < at + size) expected.resize(at + size);
        std::memcpy(expected.data() + at, buffer.data(), size);
        std::fill(buffer.begin(), buffer.end(), 0xEE);  // reused at once
        at += size;
        unsigned char head[2] = {static_cast<unsigned char>(round), static_cast<unsigned char>(at)};
        ASSERT_TRUE(q.push(1, head, 2));
        if (expected.size() < 3) expected.resize(3);
        std::memcpy(expected.data() + 1, head, 2);
      }
    }
    q.drain();
    EXPECT_EQ(disk.bytes, expected);
  }
  EXPECT_EQ(disk.writes.load(), 42);
}

// The early flush asked for at the end of a fill comes after every write
// given before it, also when far fewer bytes than a run were written; a queue
// without a way to flush only drains.
TEST(WriteQueue, AnEarlyFlushAskedForAfterTheDrainFollowsEveryWrite) {
  FakeDisk disk;
  std::atomic<int> flushes{0}, writesSeenByTheFlush{-1};
  {
    WriteQueue q(disk.writer(), [&] { writesSeenByTheFlush = disk.writes.load(); ++flushes; }, "T.DBF");
    const unsigned char block[100] = {};
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(q.push(100 * i, block, sizeof block));
    q.drainAndFlushEarly();
    EXPECT_EQ(disk.writes.load(), 20);
  }  // the queue settles its early flush as it goes
  EXPECT_EQ(flushes.load(), 1);
  EXPECT_EQ(writesSeenByTheFlush.load(), 20);

  FakeDisk other;
  WriteQueue plain(other.writer(), nullptr, "U.DBF");
  const unsigned char byte = 7;
  ASSERT_TRUE(plain.push(0, &byte, 1));
  plain.drainAndFlushEarly();
  EXPECT_EQ(other.bytes, std::vector<unsigned char>{7});
}

TEST(WriteQueue, AFailedWriteStopsTheQueueAndIsRaisedByEveryCallAfterIt) {
  FakeDisk disk;
  disk.failAt = 2;
  WriteQueue q(disk.writer(), nullptr, "T.FPT");
  unsigned char block[100] = {};
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(q.push(static_cast<std::uint64_t>(i) * 100, block, sizeof block));
  try {
    q.drain();
    FAIL() << "the failed write was not raised";
  } catch (const OsError& e) {
    EXPECT_EQ(e.info().operation, "write");
    EXPECT_EQ(e.info().file, "T.FPT");
    EXPECT_EQ(e.code(), 28u);
  }
  EXPECT_THROW(q.push(600, block, sizeof block), OsError);
  EXPECT_THROW(q.drain(), OsError);
  // Nothing after the failed write reached the disk.
  EXPECT_EQ(disk.bytes.size(), 200u);
}

class QueuedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("venkor_write_queue_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }
  std::filesystem::path folder_;
};

TEST_F(QueuedFile, EveryOtherOperationSeesTheQueuedWrites) {
  const std::string p = path("Q.DBF");
  File f = File::create(p);
  f.queueWrites();
  std::string expected;
  std::vector<char> block;
  for (int i = 0; i < 200; ++i) {
    block.assign(static_cast<std::size_t>(9000 + i * 37), static_cast<char>('a' + i % 26));
    f.writeAt(expected.size(), block.data(), block.size());
    expected.append(block.data(), block.size());
    if (i % 50 == 49) {
      ASSERT_EQ(f.size(), expected.size());
      char last = 0;
      ASSERT_EQ(f.readAt(expected.size() - 1, &last, 1), 1u);
      EXPECT_EQ(last, expected.back());
    }
  }
  File second = f.duplicate();
  EXPECT_EQ(second.size(), expected.size());
  f.truncate(expected.size() - 5);
  expected.resize(expected.size() - 5);
  f.writeAt(0, "HEAD", 4);
  expected.replace(0, 4, "HEAD");
  f.flush();
  f.close();
  second.close();
  std::ifstream in(p, std::ios::binary);
  std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(onDisk == expected);
}

// A file large enough for the cache to be kept ready ahead of its writes:
// while it is filled its end lies beyond them, and whoever waits for the
// queue finds it ending where they end, with every byte as written.
TEST_F(QueuedFile, AFileFilledWithTheCacheKeptReadyAheadEndsWhereItsWritesEnd) {
  const std::string p = path("BIG.DBF");
  File f = File::create(p);
  f.queueWrites();
  std::string expected;
  std::vector<char> block;
  bool movedAhead = false;
  std::vector<char> pattern(1u << 20);
  for (std::size_t k = 0; k < pattern.size(); ++k) pattern[k] = static_cast<char>(k * 31);
  for (std::uint32_t i = 0; expected.size() < WriteQueue::kCacheAheadFrom + (8u << 20); ++i) {
    // Each block its own: its number at both ends, and of its own length.
    block.assign(pattern.begin(), pattern.end() - 13 * (i % 7));
    std::memcpy(block.data(), &i, sizeof i);
    std::memcpy(block.data() + block.size() - sizeof i, &i, sizeof i);
    f.writeAt(expected.size(), block.data(), block.size());
    expected.append(block.data(), block.size());
    f.writeAt(0, &i, sizeof i);  // a header rewritten after its records
    expected.replace(0, sizeof i, reinterpret_cast<const char*>(&i), sizeof i);
    if (expected.size() > WriteQueue::kCacheAheadFrom + (2u << 20) && !movedAhead) {
      for (int wait = 0; wait < 2000 && !movedAhead; ++wait) {
        movedAhead = std::filesystem::file_size(p) > expected.size();
        if (!movedAhead) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(movedAhead) << "the end was never moved ahead of the writes";
      ASSERT_EQ(f.size(), expected.size());  // a wait for the queue: cut back
      EXPECT_EQ(std::filesystem::file_size(p), expected.size());
    }
  }
  char last = 0;
  ASSERT_EQ(f.readAt(expected.size() - 1, &last, 1), 1u);
  EXPECT_EQ(last, expected.back());
  const std::string tail = "\x1a";
  f.writeAt(expected.size(), tail.data(), tail.size());
  expected += tail;
  f.close();
  ASSERT_EQ(std::filesystem::file_size(p), expected.size());
  std::ifstream in(p, std::ios::binary);
  std::string onDisk(expected.size(), '\0');
  in.read(onDisk.data(), static_cast<std::streamsize>(onDisk.size()));
  EXPECT_TRUE(onDisk == expected);
}

#ifndef _WIN32
TEST_F(QueuedFile, AWriteThatFailedIsRaisedByTheCloseAtTheLatest) {
  const std::string p = path("FULL.DBT");
  File f = File::create(p);
  f.queueWrites();
  testing_support::FileSizeLimit limit(64 * 1024);
  ASSERT_TRUE(limit.active());
  std::vector<char> block(16 * 1024, 'x');
  try {
    for (int i = 0; i < 8; ++i) f.writeAt(static_cast<std::uint64_t>(i) * block.size(), block.data(), block.size());
  } catch (const OsError& e) {
    EXPECT_EQ(e.info().operation, "write");  // a later write met the failure already
  }
  try {
    f.close();
    FAIL() << "the close did not raise the failed write";
  } catch (const OsError& e) {
    EXPECT_EQ(e.info().operation, "write");
    EXPECT_EQ(e.info().file, p);
  }
  EXPECT_FALSE(f.isOpen());
  EXPECT_LE(std::filesystem::file_size(p), 64u * 1024);
}
#endif

}  // namespace
}  // namespace plat
