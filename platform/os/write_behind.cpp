#include "platform/os/write_behind.h"

namespace plat {

void WriteBehind::wrote(std::size_t count, const std::function<void()>& flush) {
  pending_ += count;
  // One early flush at a time: while one runs, the bytes wait for the next.
  if (pending_ < kRun || flushing_.busy()) return;
  settle();  // the last one has ended: only its thread is left to join
  pending_ = 0;
  flushing_.run(flush);
}

void WriteBehind::settle() {
  try {
    flushing_.wait();
  } catch (...) {
    // An early flush reports nothing (see the header); the final flush does.
  }
}

}  // namespace plat
