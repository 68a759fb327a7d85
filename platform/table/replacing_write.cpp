#include "platform/table/replacing_write.h"

#include "platform/os/atomic_file.h"
#include "platform/os/atomic_file_system.h"
#include "platform/table/table_names.h"

namespace plat {

ReplacingWrite::ReplacingWrite(std::string path)
    : path_(std::move(path)), temporary_(temporaryFileOf(path_)), file_(File::create(temporary_)) {}

ReplacingWrite::~ReplacingWrite() {
  if (replaced_) return;
  try {
    file_.close();
  } catch (...) {
    // The error that made the rewrite fail is the one to report.
  }
  atomic_file_system::eraseFile(temporary_);
}

void ReplacingWrite::finish() {
  file_.flush();
  file_.close();
}

void ReplacingWrite::replace() {
  replaceFile(temporary_, path_);
  replaced_ = true;
}

}  // namespace plat
