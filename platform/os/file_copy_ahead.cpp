#include "platform/os/file_copy_ahead.h"

#include <system_error>
#include <utility>

#include "platform/os/fault_hook.h"

namespace plat {

FileCopyAhead::FileCopyAhead(std::string source, std::string target)
    : source_(std::move(source)), target_(std::move(target)) {
  if (faultStopArmed()) return;
  try {
    worker_ = std::thread([this] {
      try {
        copied_ = copyToTemporary(source_, target_, &stop_);
      } catch (...) {
        copied_.reset();  // out of memory, say: finish() copies, and meets it itself
      }
    });
  } catch (const std::system_error&) {
    // No thread: finish() copies.
  }
}

FileCopyAhead::~FileCopyAhead() { abandon(); }

void FileCopyAhead::join() {
  if (worker_.joinable()) worker_.join();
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
