// The parts of the file handle's queued writes that are the same on every system.
#include "platform/os/file.h"
#include "platform/os/write_queue.h"

namespace plat {

void File::waitForQueuedWrites() const {
  if (queue_) queue_->drain();
}

void File::waitForQueuedWritesAndFlushEarly() {
  if (queue_) queue_->drainAndFlushEarly();
}

std::exception_ptr File::endQueue() noexcept {
  if (!queue_) return nullptr;
  std::exception_ptr failed;
  try {
    queue_->drain();
  } catch (...) {
    failed = std::current_exception();
  }
  queue_.reset();
  return failed;
}

}  // namespace plat
