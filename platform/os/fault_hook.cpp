/*
 * Counts the operations that change the disk, numbering them from 1 across all threads with one
 * atomic counter. The settings are read from the environment at the first counted operation and
 * kept for the process. Each count may append a trace line and, at the chosen number, end the
 * process at once.
 */
#include "platform/os/fault_hook.h"

#include <atomic>
#include <cstdlib>

#include "platform/os/fault_hook_system.h"

namespace plat {

namespace {

struct HookSettings {
  std::uint64_t stopAfter = 0;  // 0: never stop
  std::string tracePath;        // empty: no trace
};

// A function-local static: the language runs the lambda once, even with threads racing to the
// first call, so later changes to the environment are not seen.
const HookSettings& settings() {
  static const HookSettings read = [] {
    HookSettings s;
    s.stopAfter = parseStopAfter(std::getenv("VENKOR_STOP_AFTER"));
    if (const char* trace = std::getenv("VENKOR_OP_TRACE")) s.tracePath = trace;
    return s;
  }();
  return read;
}

std::atomic<std::uint64_t> counted{0};

}  // namespace

// Builds the number digit by digit ("250": 2, 25, 250). Any character that is not a digit gives 0
// for the whole text. So does n above (UINT64_MAX - 9) / 10 before a step, because n * 10 + 9
// could then wrap.
std::uint64_t parseStopAfter(const char* text) {
  if (!text || !*text) return 0;
  std::uint64_t n = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return 0;
    if (n > (UINT64_MAX - 9) / 10) return 0;
    n = n * 10 + static_cast<std::uint64_t>(*c - '0');
  }
  return n;
}

void countFileOperation(const char* operation, const std::string& path) {
  const HookSettings& s = settings();
  // Each call gets its own number, even when threads count at the same time, so the trace line and
  // the stop test use the same n.
  std::uint64_t n = ++counted;
  if (!s.tracePath.empty())
    fault_hook_system::appendToTrace(s.tracePath, std::to_string(n) + "\t" + operation + "\t" + path + "\n");
  // Because the test is ==, only the Nth call stops. With stopAfter 0 no call stops.
  if (s.stopAfter != 0 && n == s.stopAfter) fault_hook_system::endProcessNow(kFaultStopExitCode);
}

std::uint64_t countedFileOperations() { return counted.load(); }

}  // namespace plat
