// Files a migration builds under temporary names beside their final ones, and
// the order in which they take their final names.
//
// Nothing a staged file replaces changes until commit(): each file is then
// moved over its final name in one step (platform/os/atomic_file.h), in the
// order it was added. A migration adds the files that may stand beside the old
// table first (the new memo file, new index files) and the table itself last,
// so that the table's move is the one step at which the path turns from the
// complete old table into the complete new one.
//
// A StagedFiles that is destroyed, or discarded, before commit() erases the
// staged files it still holds; the files they were to replace stay as they were.
#pragma once

#include <string>
#include <vector>

namespace dorvest {

class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles();

  // The temporary name for finalPath, remembered for commit().
  std::string stage(const std::string& finalPath);
  // Moves every staged file that exists over its final name, in order.
  // A missing staged file is passed over (a layout without a memo field has
  // no memo file). A move that fails raises; the files moved before stay.
  void commit();
  // Erases the staged files not yet committed (tables must be closed).
  void discard();

 private:
  struct Entry {
    std::string staged;
    std::string finalPath;
  };
  std::vector<Entry> entries_;
};

}  // namespace dorvest
