// POSIX only: how the twins of the file services see that a file is open.
// Windows refuses to rename, replace or delete a file that a handle holds
// open (the handles of file.h never allow it); the POSIX twin of file.h takes
// an advisory lock for every open handle (see file.h), and this probe asks
// for that lock exclusively, so that the twins refuse the same operations.
// Both take the tool's paths (native_path.h).
#pragma once

#include <string>

namespace plat {

class ExclusiveProbe {
 public:
  // Takes the exclusive lock of path while the probe lives. A file that is
  // missing or cannot be opened for reading counts as free.
  explicit ExclusiveProbe(const std::string& path);
  ~ExclusiveProbe();
  ExclusiveProbe(const ExclusiveProbe&) = delete;
  ExclusiveProbe& operator=(const ExclusiveProbe&) = delete;

  // Another handle holds the file.
  bool refused() const { return refused_; }

 private:
  int fd_ = -1;
  bool refused_ = false;
};

// The file exists and nobody may write it (no write bit for its owner): what
// stands for the Windows read-only attribute.
bool isReadOnlyFile(const std::string& path);

}  // namespace plat
