// Writes made by a thread of their own, in the order they were given, while
// the writer goes on: a table and its memo file being filled record by record
// spend most of their time in the system's copy of each block into its cache,
// and that copy need not hold up the work that makes the next block.
//
// push() takes a copy of the bytes, so the caller's buffer is free again at
// once; at most kMaxQueued bytes wait at a time (push waits for room). drain()
// returns once every write given so far has been made. The owner of the file
// drains before anything that must see the file as written: a read, its size,
// a truncation, a flush, a close.
//
// A write that fails stops the queue: the writes after it are not made (as a
// writer that met the failure itself would not have made them), and push() and
// drain() raise the failure from then on, an OsError for the operation "write"
// on the file with the system's code. A queue destroyed with a failure nobody
// asked for drops it; an owner that must know drains first.
//
// A queue may also keep the system's cache ready ahead of its writes
// (cache_ahead.h) in a file it fills from its end on: once the file is large
// enough for it to pay (kCacheAheadFrom), the queue's thread moves the file's
// end ahead of the writes and readers read there. Every drain stops the
// readers and cuts the file back to the end of what was written, so that
// whoever waited for the queue finds the file as written. Where the end cannot be moved, the writes
// go on without readers; where it cannot be cut back, that is the queue's
// failure.
//
// Early flushes (write_behind.h) are started by the queue's thread after its
// writes, when given a way to flush, and by the owner at the end of a fill
// (drainAndFlushEarly); the queue settles them before it goes.
//
// Not thread-safe: one owner thread pushes and drains.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/cache_ahead.h"
#include "platform/os/write_behind.h"

namespace plat {

class WriteQueue {
 public:
  // One system write of all `count` bytes at `offset`: 0, or the system's error code.
  using Write = std::function<std::uint32_t(std::uint64_t offset, const unsigned char* data, std::size_t count)>;
  // Asks the system to write the file to the disk (an early flush).
  using Flush = std::function<void()>;
  // Moves the file's end to `size`: 0, or the system's error code.
  using SetEnd = std::function<std::uint32_t(std::uint64_t size)>;

  static constexpr std::size_t kMaxQueued = 4u << 20;
  // Buffers of written blocks kept for the next ones.
  static constexpr std::size_t kSpareBuffers = 6;
  // The cache is kept ready ahead of a fill from this size on: the pages of
  // a smaller one come cheaply enough from what the system has at hand, and
  // there the readers cost more than they give.
  static constexpr std::uint64_t kCacheAheadFrom = 256u << 20;

  // `path` names the file in a failure's report.
  WriteQueue(Write write, Flush earlyFlush, std::string path);
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;
  ~WriteQueue();

  // Keeps the cache ready ahead of the writes (see above), for a file whose
  // end is now at `end`. Before the first push.
  void keepCacheAhead(SetEnd setEnd, CacheAhead::MakeReader makeReader, std::uint64_t end);

  // Queues a copy of the bytes. False, with nothing queued, when no thread
  // can be had for the queue: the caller then writes them itself.
  bool push(std::uint64_t offset, const void* data, std::size_t count);
  // Waits until every queued write is made.
  void drain();
  // drain(), then starts an early flush of what was written (when the queue
  // was given a way to flush and its last early flush has ended), so that
  // the final flush finds it on the disk.
  void drainAndFlushEarly();

 private:
  struct Block {
    std::uint64_t offset = 0;
    std::vector<unsigned char> bytes;
  };

  void run();
  void moveEndAhead(std::uint64_t end);
  void cutBackEnd();
  void raiseFailure() const;
  bool startThread();

  Write write_;
  Flush earlyFlush_;
  std::string path_;
  WriteBehind writeBehind_;  // touched by the queue's thread only, until it ends

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> blocks_;
  std::vector<std::vector<unsigned char>> spare_;
  std::size_t queuedBytes_ = 0;
  bool writing_ = false;  // the thread holds a block taken from blocks_
  bool stopping_ = false;
  std::uint32_t failure_ = 0;
  bool threadFailed_ = false;
  std::thread thread_;

  // The cache kept ready ahead: the queue's thread's while it writes, the
  // owner's in a drain.
  SetEnd setEnd_;
  CacheAhead::MakeReader makeReader_;
  std::uint64_t writtenEnd_ = 0;  // the end of the file as written
  std::uint64_t movedEnd_ = 0;    // the end moved ahead of it; 0 when not moved
  bool endStaysPut_ = false;      // a move failed: no more
  CacheAhead ahead_;
};

}  // namespace plat
