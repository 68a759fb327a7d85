/*
 * Writes the same marks file, read straight from Windows: the performance counter divided by a
 * frequency read once when the file opens, and the peak working set from GetProcessMemoryInfo. The
 * static PhaseLog opens the file on the first phaseMark; without it, marks do nothing.
 */
#include "dorvest/common/phase_times.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

namespace dorvest {
namespace {

class PhaseLog {
 public:
  PhaseLog() {
    const char* file = std::getenv("VENKOR_PHASE_TIMES");
    if (file == nullptr || *file == '\0') return;
    out_ = std::fopen(file, "wb");
    if (out_ == nullptr) return;
    std::setvbuf(out_, nullptr, _IOFBF, 64 * 1024);
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    frequency_ = static_cast<double>(f.QuadPart);
  }

  void mark(const std::string& text) {
    if (out_ == nullptr) return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::string line = text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(out_, "%.7f\t%llu\t%s\n", static_cast<double>(now.QuadPart) / frequency_,
                 static_cast<unsigned long long>(memory.PeakWorkingSetSize), line.c_str());
  }

 private:
  std::FILE* out_ = nullptr;  // left to the process's end, which flushes it
  // Remains 1 only when out_ is null, and mark then returns before dividing by it.
  double frequency_ = 1;
};

}  // namespace

void phaseMark(const std::string& text) {
  static PhaseLog log;
  log.mark(text);
}

}  // namespace dorvest
