// Write-behind for files that will be flushed: once a file has had a good
// run of bytes written since the last start, the system is asked, on a
// background thread (background.h), to write them to the disk
// (FlushFileBuffers / fdatasync) while the writer goes on. The flush that
// must hold before a replacing move (File::flush) then finds most of the
// file on the disk already, instead of writing all of it while the program
// waits. Where no background thread is to be had, the early flush is made in
// line, as every background task is.
//
// These early flushes change nothing a crash could see: the file holds
// the same bytes either way, only sooner on the disk. They are not counted
// file operations of the fault hook. A failed early flush is dropped; the
// final flush, which the caller waits for, reports its own.
//
// Not thread-safe: one writer per file. settle() must run before the
// handle is closed (File does it).
#pragma once

#include <cstddef>
#include <functional>

#include "platform/os/background.h"

namespace plat {

class WriteBehind {
 public:
  // Bytes written since the last start before the next one.
  static constexpr std::size_t kRun = 64u << 20;

  // `count` more bytes went to the file: once a run of them is there, starts
  // `flush` (which writes the file to the disk), unless the last one still
  // runs; then the bytes wait for the next write.
  void wrote(std::size_t count, const std::function<void()>& flush);
  // Waits for an early flush still running.
  void settle();

 private:
  std::size_t pending_ = 0;
  TaskGroup flushing_;
};

}  // namespace plat
