// Background work: the one way the tool runs anything beside the thread that
// asked for it (an index sort, an early flush of a file being filled).
//
// A TaskGroup runs each task given to run() on a background thread of its
// own and waits for all of them in wait() (and in its destructor). There is
// one rule for "no thread to be had": the task runs in line, inside run(),
// before run() returns. That happens when the process already has
// kMaxBackgroundThreads background threads running, or when the system gives
// no thread. Callers therefore never depend on a task running beside them;
// they only gain when it does.
//
// A task that throws is caught on its thread; wait() rethrows the first such
// failure of the group (once). A task run in line that throws is kept the same
// way, so that both paths report at the same place. The destructor waits but
// drops a failure nobody asked for.
//
// Not thread-safe: one owner thread calls run() and wait(). Tasks may be run
// from several groups at once; the bound is process-wide.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

class TaskGroup {
 public:
  // Background threads of all groups together, at most.
  static constexpr std::size_t kMaxBackgroundThreads = 8;

  TaskGroup();
  TaskGroup(TaskGroup&&) noexcept;
  TaskGroup& operator=(TaskGroup&&) noexcept;
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;
  ~TaskGroup();  // waits; a failure is dropped

  // Runs `task` on a background thread, or in line (see above).
  void run(std::function<void()> task);
  // True while a task of this group still runs on its thread.
  bool busy() const;
  // Returns once every task given so far has ended; rethrows the first failure.
  void wait();

  struct Running;

 private:
  std::vector<std::unique_ptr<Running>> running_;
  std::exception_ptr failure_;
};

// How many background threads run at the moment, in all groups (for tests).
std::size_t runningBackgroundThreads();

}  // namespace plat
