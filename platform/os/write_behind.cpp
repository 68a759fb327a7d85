#include "platform/os/write_behind.h"

namespace plat {

void WriteBehind::start(std::function<void()> flush) {
  if (worker_.joinable()) {
    // One early flush at a time: while one runs, the bytes wait for the next.
    if (!done_->load(std::memory_order_acquire)) return;
    worker_.join();
  }
  pending_ = 0;
  done_ = std::make_shared<std::atomic<bool>>(false);
  auto done = done_;
  worker_ = std::thread([flush = std::move(flush), done] {
    flush();
    done->store(true, std::memory_order_release);
  });
}

void WriteBehind::settle() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace plat
