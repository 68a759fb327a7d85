#include "platform/os/background.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace plat {

namespace {

std::atomic<std::size_t> liveThreads{0};

// Takes one of the process's background threads, if one is left.
bool reserveThread() {
  std::size_t now = liveThreads.load();
  while (now < TaskGroup::kMaxBackgroundThreads)
    if (liveThreads.compare_exchange_weak(now, now + 1)) return true;
  return false;
}

}  // namespace

struct TaskGroup::Running {
  std::thread thread;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
};

TaskGroup::TaskGroup() = default;
TaskGroup::TaskGroup(TaskGroup&&) noexcept = default;

TaskGroup& TaskGroup::operator=(TaskGroup&& other) noexcept {
  if (this != &other) {
    try {
      wait();
    } catch (...) {
      // dropped, as in the destructor
    }
    running_ = std::move(other.running_);
    failure_ = std::move(other.failure_);
  }
  return *this;
}

TaskGroup::~TaskGroup() {
  try {
    wait();
  } catch (...) {
    // nobody asked for it
  }
}

void TaskGroup::run(std::function<void()> task) {
  // Shared, so that the task is still here to run in line when no thread can be made.
  auto shared = std::make_shared<std::function<void()>>(std::move(task));
  if (reserveThread()) {
    auto r = std::make_unique<Running>();
    Running* state = r.get();
    try {
      state->thread = std::thread([state, shared] {
        try {
          (*shared)();
        } catch (...) {
          state->failure = std::current_exception();
        }
        state->done.store(true, std::memory_order_release);
        liveThreads.fetch_sub(1);
      });
      running_.push_back(std::move(r));
      return;
    } catch (const std::system_error&) {
      liveThreads.fetch_sub(1);  // no thread from the system: in line below
    }
  }
  try {
    (*shared)();
  } catch (...) {
    if (!failure_) failure_ = std::current_exception();
  }
}

bool TaskGroup::busy() const {
  for (const auto& r : running_)
    if (!r->done.load(std::memory_order_acquire)) return true;
  return false;
}

void TaskGroup::wait() {
  for (auto& r : running_) {
    if (r->thread.joinable()) r->thread.join();
    if (r->failure && !failure_) failure_ = r->failure;
  }
  running_.clear();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

std::size_t runningBackgroundThreads() { return liveThreads.load(); }

}  // namespace plat
