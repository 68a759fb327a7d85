// The folder a benchmark program works in: a new folder of its own, made below
// the folder it was given (or the system's temporary folder), so that the
// benchmark never overwrites, empties or removes anything it did not make.
//
// Every file the program makes goes through file(); when the ScratchFolder is
// destroyed (also when the program unwinds from an error) those files and the
// folder itself are removed, unless keep() was called. A file that is not
// there any more is passed over; the folder is removed only when it is empty
// then, so that nothing another program put there is lost.
#pragma once

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define VENKOR_BENCH_PID _getpid()
#else
#include <unistd.h>
#define VENKOR_BENCH_PID getpid()
#endif

namespace bench {

class ScratchFolder {
 public:
  // Makes "<parent>/<prefix>-<pid>[-n]"; parent "" is the temporary folder.
  ScratchFolder(const std::string& parent, const std::string& prefix) {
    std::filesystem::path base =
        parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
    std::filesystem::create_directories(base);
    for (int n = 0;; ++n) {
      std::string name = prefix;
      name += '-';
      name += std::to_string(VENKOR_BENCH_PID);
      if (n) {
        name += '-';
        name += std::to_string(n);
      }
      if (std::filesystem::create_directory(base / name)) {
        dir_ = base / name;
        return;
      }
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  ~ScratchFolder() {
    if (keep_) {
      std::printf("kept %s\n", dir_.string().c_str());
      return;
    }
    std::error_code ignored;
    for (const std::string& f : made_) std::filesystem::remove(f, ignored);
    std::filesystem::remove(dir_, ignored);  // fails, harmlessly, when anything else is in it
  }

  // The path of a file the program makes in the folder, noted for removal.
  std::string file(const std::string& name) {
    std::string p = (dir_ / name).string();
    made_.insert(p);
    return p;
  }

  const std::filesystem::path& path() const { return dir_; }
  void keep() { keep_ = true; }

 private:
  std::filesystem::path dir_;
  std::set<std::string> made_;
  bool keep_ = false;
};

}  // namespace bench
