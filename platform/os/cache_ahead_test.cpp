#include "platform/os/cache_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {
namespace {

struct ReadSeen {
  std::uint64_t offset, end, writtenThen;
};

// Every read the readers make, with how far the writer had come.
class Reads {
 public:
  CacheAhead::MakeReader maker(const std::atomic<std::uint64_t>& written) {
    return [this, &written] {
      return [this, &written](std::uint64_t offset, void*, std::size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({offset, offset + count, written.load()});
      };
    };
  }
  std::vector<ReadSeen> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::vector<ReadSeen> seen_;
};

// Waits (a while at most) until the readers have read the block at `offset`.
bool readBlockAt(Reads& reads, std::uint64_t offset) {
  for (int k = 0; k < 5000; ++k) {
    for (const ReadSeen& r : reads.seen())
      if (r.offset == offset) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(CacheAhead, ReadersStayAheadOfTheWriterWithinTheFileAndTheirReach) {
  const std::uint64_t size = 3 * CacheAhead::kAhead + 12345;
  std::atomic<std::uint64_t> written{0};
  Reads reads;
  CacheAhead ahead;
  ahead.start(reads.maker(written));
  ahead.reach(size);
  // The writer, in steps of 16 MiB, giving the readers a moment at each.
  for (std::uint64_t at = 0; at < size;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    at = std::min(size, at + (16u << 20));
    written = at;
    ahead.written(at);
  }
  ahead.finish();

  std::vector<ReadSeen> seen = reads.seen();
  ASSERT_FALSE(seen.empty());
  std::uint64_t furthest = 0;
  for (const ReadSeen& r : seen) {
    EXPECT_LE(r.end, size);
    EXPECT_LE(r.end - r.offset, CacheAhead::kReadBlock);
    EXPECT_LE(r.offset, r.writtenThen + CacheAhead::kAhead) << r.offset;
    furthest = std::max(furthest, r.end);
  }
  EXPECT_GT(furthest, CacheAhead::kAhead);  // they went on as the writer did
}

TEST(CacheAhead, ReadersGoNoFurtherThanTheFileReachesAndOnWhenItReachesFurther) {
  std::atomic<std::uint64_t> written{0};
  Reads reads;
  CacheAhead ahead;
  ahead.start(reads.maker(written));
  const std::uint64_t first = 16 * CacheAhead::kReadBlock, second = 40 * CacheAhead::kReadBlock;
  ahead.reach(first);
  ASSERT_TRUE(readBlockAt(reads, first - CacheAhead::kReadBlock));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (const ReadSeen& r : reads.seen()) EXPECT_LE(r.end, first);
  ahead.reach(second);
  EXPECT_TRUE(readBlockAt(reads, second - CacheAhead::kReadBlock));
  ahead.finish();
  for (const ReadSeen& r : reads.seen()) EXPECT_LE(r.end, second);
}

TEST(CacheAhead, FinishStopsReadersWaitingForAWriterThatStopped) {
  std::atomic<std::uint64_t> written{0};
  Reads reads;
  CacheAhead ahead;
  ahead.start(reads.maker(written));
  ahead.reach(10 * CacheAhead::kAhead);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ahead.finish();  // the writer failed at its start: this must not wait for it
  for (const ReadSeen& r : reads.seen()) EXPECT_LE(r.offset, CacheAhead::kAhead);
}

}  // namespace
}  // namespace plat
