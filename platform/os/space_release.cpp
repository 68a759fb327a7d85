#include "platform/os/space_release.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/atomic_file.h"
#include "platform/os/fault_hook.h"
#include "platform/os/files.h"
#include "platform/os/space_release_system.h"

namespace plat {

namespace {

using space_release_system::HeldFile;

class Releaser {
 public:
  ~Releaser() { finish(); }

  void add(HeldFile held) noexcept {
    try {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting_.push_back(std::move(held));
      return;
    } catch (...) {
      // No memory to keep it: the space comes back here and now.
    }
    space_release_system::release(held);
  }

  void start() {
    std::vector<HeldFile> closeHere;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (HeldFile& h : waiting_) handed_.push_back(std::move(h));
      waiting_.clear();
      if (handed_.empty() || working_) return;
      if (worker_.joinable()) worker_.join();  // it has ended: working_ is false
      try {
        worker_ = std::thread([this] { work(); });
        working_ = true;
      } catch (const std::system_error&) {
        closeHere.swap(handed_);
      }
    }
    for (HeldFile& h : closeHere) space_release_system::release(h);
  }

  void finish() {
    start();
    if (worker_.joinable()) worker_.join();
  }

 private:
  void work() {
    for (;;) {
      HeldFile next;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (handed_.empty()) {
          working_ = false;
          return;
        }
        next = std::move(handed_.front());
        handed_.erase(handed_.begin());
      }
      space_release_system::release(next);
    }
  }

  std::mutex mutex_;
  std::vector<HeldFile> waiting_;  // held, not yet handed to the thread
  std::vector<HeldFile> handed_;   // the thread's, closed in order
  bool working_ = false;
  std::thread worker_;
};

Releaser& releaser() {
  static Releaser instance;
  return instance;
}

// Holds the old file at path across plain(succeeded), which sets succeeded
// when it did what it does; a plain call that raises drops the hold and goes
// on raising.
template <typename Plain>
auto heldAcross(const std::string& path, Plain plain) {
  bool succeeded = false;
  HeldFile held;
  if (faultStopArmed() || !space_release_system::holdBefore(path, held)) return plain(succeeded);
  try {
    auto result = plain(succeeded);
    if (!succeeded)
      space_release_system::dropAfter(held);
    else if (space_release_system::keepAfter(held))
      releaser().add(std::move(held));
    return result;
  } catch (...) {
    space_release_system::dropAfter(held);
    throw;
  }
}

}  // namespace

void replaceFileReleasingOld(const std::string& from, const std::string& to) {
  heldAcross(to, [&](bool& succeeded) {
    replaceFile(from, to);
    succeeded = true;
    return 0;
  });
}

int eraseReleasingLater(const std::string& path) {
  return heldAcross(path, [&](bool& succeeded) {
    int result = FERASE(path);
    succeeded = result == 0;
    return result;
  });
}

void startReleasingFiles() { releaser().start(); }

void finishReleasingFiles() { releaser().finish(); }

}  // namespace plat
