#include "platform/os/write_behind.h"

#include <exception>

namespace plat {

void WriteBehind::start(std::function<void()> flush) {
  if (worker_.joinable()) {
    // One early flush at a time: while one runs, the bytes wait for the next.
    if (!done_->load(std::memory_order_acquire)) return;
    worker_.join();
  }
  pending_ = 0;
  try {
    auto done = std::make_shared<std::atomic<bool>>(false);
    worker_ = std::thread([flush = std::move(flush), done] {
      flush();
      done->store(true, std::memory_order_release);
    });
    done_ = std::move(done);
  } catch (const std::exception&) {
    // No thread to be had: the flush before the move does all of it, as it would without this.
  }
}

void WriteBehind::settle() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace plat
