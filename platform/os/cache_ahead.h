// Readers that run ahead of a writer filling a file from its start, reading
// the part it is about to write, so that the system's cache pages for that
// part are there before the writer comes to them.
//
// Why: on a virtual machine whose host backs the guest's memory lazily (and
// takes freed memory back at once), the first touch of every fresh cache page
// costs a fault on the host. A write pays it inside the system's write, which
// holds the file's lock, so one writer pays for every page one after another;
// a copy of a gigabyte then runs at a third of its speed. Reading a part of
// the file that holds no data yet makes the system put zeroed pages for it
// into its cache, and those reads run side by side, without that lock. The
// writer then finds its pages made.
//
// The readers read only what lies inside the file (up to its reach, which
// the writer moves on as it moves the file's end ahead of its writes) and
// within kAhead of the written end. They only read: the bytes the writer
// leaves are the same with or without them, and a crash finds nothing of
// theirs. A failed read, or no thread to be had, only means fewer pages made
// ahead.
//
// Not thread-safe: one writer calls start(), reach(), written() and finish()
// (or a writer and its owner, one after the other).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace plat {

class CacheAhead {
 public:
  // One reader's way to the file: reads `count` bytes at `offset` into
  // `buffer`; the result is not looked at. Each reader gets its own, made on
  // its own thread and dropped there (a handle of its own, say).
  using Reader = std::function<void(std::uint64_t offset, void* buffer, std::size_t count)>;
  using MakeReader = std::function<Reader()>;

  // How far past the written end the readers go, in blocks of what size.
  static constexpr std::uint64_t kAhead = 256u << 20;
  static constexpr std::size_t kReadBlock = 1u << 20;
  static constexpr unsigned kReaders = 3;

  CacheAhead() = default;
  CacheAhead(const CacheAhead&) = delete;
  CacheAhead& operator=(const CacheAhead&) = delete;
  ~CacheAhead() { finish(); }

  // Starts the readers, with nothing within their reach yet.
  void start(MakeReader makeReader);
  bool started() const { return !readers_.empty(); }
  // The file now reaches `end`: the readers may read before it.
  void reach(std::uint64_t end) { state_->reach.store(end, std::memory_order_release); }
  // The writer has written everything before `end`.
  void written(std::uint64_t end) { state_->written.store(end, std::memory_order_release); }
  // Stops the readers and waits for them.
  void finish();

 private:
  struct State {
    std::atomic<std::uint64_t> reach{0};
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> next{0};  // the next block for a reader to take
    std::atomic<bool> stop{false};
  };
  static void read(State& state, const Reader& reader);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::vector<std::thread> readers_;
};

}  // namespace plat
