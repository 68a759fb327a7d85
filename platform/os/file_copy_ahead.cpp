#include "platform/os/file_copy_ahead.h"

#include <utility>

namespace plat {

FileCopyAhead::FileCopyAhead(std::string source, std::string target)
    : source_(std::move(source)), target_(std::move(target)) {
  copying_.run([this] { copied_ = copyToTemporary(source_, target_, &stop_); });
}

FileCopyAhead::~FileCopyAhead() { abandon(); }

void FileCopyAhead::join() {
  try {
    copying_.wait();
  } catch (...) {
    copied_.reset();  // out of memory, say: finish() copies, and meets it itself
  }
}

std::uint64_t FileCopyAhead::finish() {
  join();
  done_ = true;
  if (copied_) return completeCopy(std::move(copied_));
  return FILECOPY(source_, target_);
}

void FileCopyAhead::abandon() {
  if (done_) return;
  stop_ = true;
  join();
  done_ = true;
  copied_.reset();  // its temporary goes with it
}

}  // namespace plat
