/*
 * Writes one tab-separated line per mark, using phaseClockSeconds and peakMemoryBytes. A
 * function-local static PhaseLog opens the file on the first phaseMark; if the variable is unset
 * or empty, or the open fails, every mark returns at once.
 */
#include "dorvest/common/phase_times.h"

#include <cstdio>
#include <cstdlib>

#include "dorvest/common/phase_clock.h"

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
    const double seconds = phaseClockSeconds();
    const unsigned long long peak = peakMemoryBytes();
    std::string line = text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(out_, "%.7f\t%llu\t%s\n", seconds, peak, line.c_str());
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
