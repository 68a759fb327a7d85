// A FILECOPY (files.h) whose copying runs on a background thread
// (background.h) while the caller goes on, and whose result is taken later:
// the backup copies a table's memo file while it copies the table itself.
//
// The copy into the target's temporary (steps 1 to 4 of FILECOPY) starts at
// construction; finish() waits for it and then makes the move over the
// target (step 5) on the caller's thread, returning what FILECOPY would have
// returned, with FERROR() as FILECOPY leaves it. Until finish() the target
// is untouched, so a copy that is abandoned (abandon(), or the destructor)
// leaves the target as it was: the copy stops at its next block and its
// temporary is removed. Where no background thread is to be had, the copy
// into the temporary is made in line, at construction.
//
// The copy's counted operations (fault_hook.h) are made, and counted, on the
// thread that copies: between those of the caller, in an order that may
// differ from run to run.
//
// Not thread-safe: one owner constructs, finishes or abandons.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/os/background.h"
#include "platform/os/files.h"

namespace plat {

class FileCopyAhead {
 public:
  FileCopyAhead(std::string source, std::string target);
  FileCopyAhead(const FileCopyAhead&) = delete;
  FileCopyAhead& operator=(const FileCopyAhead&) = delete;
  ~FileCopyAhead();  // abandon() unless finished

  // FILECOPY(source, target)'s result; once only.
  std::uint64_t finish();
  // Stops the copy and removes its temporary; the target stays as it was.
  void abandon();

 private:
  void join();

  std::string source_;
  std::string target_;
  std::atomic<bool> stop_{false};
  PendingCopyPtr copied_;  // what the copy leaves
  TaskGroup copying_;      // last: it ends before what the copy uses goes
  bool done_ = false;
};

}  // namespace plat
