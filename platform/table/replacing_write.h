// A file of the engine (a packed table, a built index) rewritten whole without
// ever being torn: the new content is written under the temporary name beside
// the file (platform/os/atomic_file.h), flushed to disk and closed, and only
// then moved over the file in one step. Until that move the file at the path
// is exactly what it was; after it, it is the complete new content.
//
// Steps, in order:
//   ReplacingWrite w(path);   creates the temporary (emptying one an earlier,
//                             stopped run left)
//   w.file().writeAt(...)     the new content
//   w.finish();               flushes the temporary to disk and closes it
//   ... the caller closes its own handle on `path` (Windows cannot replace an
//       open file)
//   w.replace();              the one-step replacing move onto `path`
// A ReplacingWrite destroyed before replace() succeeded closes and removes its
// temporary, so a failed rewrite leaves no temporary behind.
#pragma once

#include <string>

#include "platform/os/file.h"

namespace plat {

class ReplacingWrite {
 public:
  explicit ReplacingWrite(std::string path);
  ~ReplacingWrite();
  ReplacingWrite(const ReplacingWrite&) = delete;
  ReplacingWrite& operator=(const ReplacingWrite&) = delete;

  const std::string& path() const { return path_; }
  const std::string& temporaryPath() const { return temporary_; }
  File& file() { return file_; }

  void finish();
  void replace();

 private:
  std::string path_;
  std::string temporary_;
  File file_;
  bool replaced_ = false;
};

}  // namespace plat
