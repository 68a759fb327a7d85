// The native twin of the benchmark's time stamps: the same file, with the
// monotonic clock and the peak resident set.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "dorvest/common/phase_times.h"

namespace dorvest {
namespace {

class PhaseLog {
 public:
  PhaseLog() {
    const char* file = std::getenv("VENKOR_PHASE_TIMES");
    if (file == nullptr || *file == '\0') return;
    out_ = std::fopen(file, "wb");
    if (out_ != nullptr) std::setvbuf(out_, nullptr, _IOFBF, 64 * 1024);
  }

  void mark(const std::string& text) {
    if (out_ == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::string line = text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(out_, "%.7f\t%llu\t%s\n", static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9,
                 static_cast<unsigned long long>(usage.ru_maxrss) * 1024ull, line.c_str());
  }

 private:
  std::FILE* out_ = nullptr;  // left to the process's end, which flushes it
};

}  // namespace

void phaseMark(const std::string& text) {
  static PhaseLog log;
  log.mark(text);
}

}  // namespace dorvest
