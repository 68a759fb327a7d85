// Write-behind for files that will be flushed: once a file has had a good
// run of bytes written since the last start, the system is asked, on a
// thread of its own, to write them to the disk (FlushFileBuffers / fsync)
// while the writer goes on. The flush that must hold before a replacing
// move (File::flush) then finds most of the file on the disk already,
// instead of writing all of it while the program waits.
//
// These early flushes change nothing a crash could see: the file holds
// the same bytes either way, only sooner on the disk. They are not counted
// file operations of the fault hook. A failed early flush is dropped; the
// final flush, which the caller waits for, reports its own.
//
// Not thread-safe: one writer per file. settle() must run before the
// handle is closed (File and the copy do it).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace plat {

class WriteBehind {
 public:
  // Bytes written since the last start before the next one.
  static constexpr std::size_t kRun = 64u << 20;

  WriteBehind() = default;
  WriteBehind(WriteBehind&&) noexcept = default;
  WriteBehind& operator=(WriteBehind&& other) noexcept {
    settle();
    pending_ = other.pending_;
    worker_ = std::move(other.worker_);
    done_ = std::move(other.done_);
    return *this;
  }
  ~WriteBehind() { settle(); }

  // `count` more bytes went to the file: true when an early flush is due
  // (then start() it).
  bool due(std::size_t count) {
    pending_ += count;
    return pending_ >= kRun;
  }
  // Starts `flush` (which writes the file to the disk) on its own thread,
  // unless the last one still runs.
  void start(std::function<void()> flush);
  // Waits for an early flush still running.
  void settle();

 private:
  std::size_t pending_ = 0;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> done_;
};

}  // namespace plat
