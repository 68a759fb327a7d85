// A disk that fills up part-way through a write, for the POSIX tests: while a
// FileSizeLimit lives, no file of this process may grow beyond its limit
// (RLIMIT_FSIZE), and a write past it fails with EFBIG instead of ending the
// process with SIGXFSZ. The limit and the signal's handling are put back when
// it goes.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>

namespace testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &savedSignal_);
    getrlimit(RLIMIT_FSIZE, &savedLimit_);
    rlimit limit = savedLimit_;
    limit.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &savedLimit_);
    sigaction(SIGXFSZ, &savedSignal_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the limit could not be set (the test cannot stand for a full disk then).
  bool active() const { return active_; }

 private:
  struct sigaction savedSignal_ {};
  rlimit savedLimit_{};
  bool active_ = false;
};

}  // namespace testing_support
#endif
