#include "dorvest/run/staged_files.h"

#include "platform/os/atomic_file.h"
#include "platform/os/files.h"
#include "platform/table/table_names.h"

namespace dorvest {

StagedFiles::~StagedFiles() { discard(); }

std::string StagedFiles::stage(const std::string& finalPath) {
  Entry e{plat::temporaryFileOf(finalPath), finalPath};
  // A file of that name can only be left by a run that stopped: it is ours.
  plat::FERASE(e.staged);
  entries_.push_back(e);
  return e.staged;
}

void StagedFiles::commit() {
  while (!entries_.empty()) {
    const Entry e = entries_.front();
    if (plat::FILE(e.staged)) plat::replaceFile(e.staged, e.finalPath);
    entries_.erase(entries_.begin());
  }
}

void StagedFiles::discard() {
  for (const Entry& e : entries_) plat::FERASE(e.staged);
  entries_.clear();
}

}  // namespace dorvest
