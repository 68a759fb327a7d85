#include "platform/os/write_queue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/os/file.h"

namespace plat {

WriteQueue::WriteQueue(Write write, Flush earlyFlush, std::string path)
    : write_(std::move(write)), earlyFlush_(std::move(earlyFlush)), path_(std::move(path)) {}

WriteQueue::~WriteQueue() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  writeBehind_.settle();
}

bool WriteQueue::startThread() {
  if (thread_.joinable()) return true;
  if (threadFailed_) return false;
  try {
    thread_ = std::thread([this] { run(); });
    return true;
  } catch (const std::exception&) {
    threadFailed_ = true;
    return false;
  }
}

void WriteQueue::raiseFailure() const { throw OsError::fromCode(failure_, "write", path_); }

bool WriteQueue::push(std::uint64_t offset, const void* data, std::size_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (failure_) raiseFailure();
  if (!startThread()) return false;
  // Room for the block; one larger than the whole queue waits for an empty queue.
  changed_.wait(lock, [&] {
    return failure_ || queuedBytes_ == 0 || queuedBytes_ + count <= kMaxQueued;
  });
  if (failure_) raiseFailure();
  Block block;
  block.offset = offset;
  if (!spare_.empty()) {
    block.bytes = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  // Into a buffer of an earlier block: fresh memory costs more than the copy.
  const auto* bytes = static_cast<const unsigned char*>(data);
  block.bytes.assign(bytes, bytes + count);
  lock.lock();
  queuedBytes_ += count;
  blocks_.push_back(std::move(block));
  lock.unlock();
  changed_.notify_all();
  return true;
}

void WriteQueue::keepCacheAhead(SetEnd setEnd, CacheAhead::MakeReader makeReader, std::uint64_t end) {
  setEnd_ = std::move(setEnd);
  makeReader_ = std::move(makeReader);
  writtenEnd_ = end;
}

void WriteQueue::drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  // After a failure the thread may still hold a block: the end waits for it too.
  changed_.wait(lock, [&] { return (failure_ || blocks_.empty()) && !writing_; });
  cutBackEnd();
  if (failure_) raiseFailure();
}

// On the queue's thread, before a write that ends at `end`.
void WriteQueue::moveEndAhead(std::uint64_t end) {
  if (!setEnd_ || endStaysPut_) return;
  const std::uint64_t reached = std::max(writtenEnd_, end);
  if (reached < kCacheAheadFrom || reached + CacheAhead::kAhead / 2 <= movedEnd_) return;
  const std::uint64_t block = CacheAhead::kReadBlock;
  const std::uint64_t to = (reached + CacheAhead::kAhead + block - 1) / block * block;
  if (setEnd_(to) != 0) {
    endStaysPut_ = true;
    return;
  }
  movedEnd_ = to;
  ahead_.reach(to);
  if (!ahead_.started()) ahead_.start(makeReader_);
}

// In a drain, with the queue's thread idle.
void WriteQueue::cutBackEnd() {
  ahead_.finish();
  if (!movedEnd_) return;
  movedEnd_ = 0;
  const std::uint32_t failed = setEnd_(writtenEnd_);
  if (failed && !failure_) failure_ = failed;
}

void WriteQueue::drainAndFlushEarly() {
  drain();
  // The queue's thread is idle until the next push, which only this owner
  // makes: its write-behind may be started from here.
  if (earlyFlush_) writeBehind_.start(earlyFlush_);
}

void WriteQueue::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !blocks_.empty(); });
    if (blocks_.empty()) return;  // stopping, with every write made
    Block block = std::move(blocks_.front());
    blocks_.pop_front();
    writing_ = true;
    bool skip = failure_ != 0;
    lock.unlock();
    const std::uint64_t end = block.offset + block.bytes.size();
    if (!skip) moveEndAhead(end);
    std::uint32_t failed = skip ? 0 : write_(block.offset, block.bytes.data(), block.bytes.size());
    if (!skip && !failed) {
      writtenEnd_ = std::max(writtenEnd_, end);
      ahead_.written(writtenEnd_);
      if (earlyFlush_ && writeBehind_.due(block.bytes.size())) writeBehind_.start(earlyFlush_);
    }
    lock.lock();
    writing_ = false;
    if (failed && !failure_) failure_ = failed;
    queuedBytes_ -= block.bytes.size();
    block.bytes.clear();
    if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(block.bytes));
    changed_.notify_all();
  }
}

}  // namespace plat
