#include "platform/os/cache_ahead.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace plat {

void CacheAhead::start(MakeReader makeReader) {
  finish();
  state_ = std::make_shared<State>();
  for (unsigned k = 0; k < kReaders; ++k) {
    try {
      readers_.emplace_back([state = state_, makeReader] {
        try {
          read(*state, makeReader());
        } catch (...) {
          // A reader that cannot read only makes fewer pages ahead.
        }
      });
    } catch (const std::exception&) {
      break;  // no more threads to be had: the ones started do the work
    }
  }
}

void CacheAhead::read(State& state, const Reader& reader) {
  std::vector<unsigned char> buffer(kReadBlock);
  for (;;) {
    const std::uint64_t at = state.next.fetch_add(kReadBlock);
    // Wait until the block is inside the file and near the writer: pages
    // made too early are only memory held.
    for (;;) {
      if (state.stop.load(std::memory_order_acquire)) return;
      if (at < state.reach.load(std::memory_order_acquire) &&
          at <= state.written.load(std::memory_order_acquire) + kAhead)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A block the writer has passed already is of no more use.
    if (at + kReadBlock <= state.written.load(std::memory_order_acquire)) continue;
    const std::uint64_t end =
        std::min<std::uint64_t>(at + kReadBlock, state.reach.load(std::memory_order_acquire));
    reader(at, buffer.data(), static_cast<std::size_t>(end - at));
  }
}

void CacheAhead::finish() {
  state_->stop.store(true, std::memory_order_release);
  for (std::thread& t : readers_) t.join();
  readers_.clear();
}

}  // namespace plat
