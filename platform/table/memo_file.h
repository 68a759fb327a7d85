// What a table sees of its memo file, whichever form it has (DBT or FPT, see
// dbt.h and fpt.h): memo texts by first block number, and new texts appended.
//
// read() succeeding means only that nothing wrong was detected: the block lies
// after the header and inside the file, and the text ends inside the file.
// Appends are buffered; flush() writes them and then the header's next free
// block, so the header never points before data that is on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file.h"

namespace plat {

class MemoFile {
 public:
  virtual ~MemoFile() = default;
  virtual const std::string& path() const = 0;
  // The text whose first block is `block`; Corruption when the reference is bad.
  std::string read(std::uint32_t block) {
    std::string text;
    readInto(block, text);
    return text;
  }
  // The same into `text` (replacing what it held), so that a caller reading a
  // text per record can keep one buffer.
  virtual void readInto(std::uint32_t block, std::string& text) = 0;
  // Appends a (non-empty) text and returns its first block number.
  virtual std::uint32_t append(std::string_view text) = 0;
  virtual void flush() = 0;
  // flush(), then, when anything was written since open (or since the last
  // call), asks the system to put the file on the disk (File::flush).
  virtual void flushToDisk() = 0;
  virtual void close() = 0;
};

enum class MemoForm { Dbt, Fpt };

// Opens a memo file; header checks happen here, before any write.
std::unique_ptr<MemoFile> openMemoFile(MemoForm form, const std::string& path, FileAccess access, FileShare share);

}  // namespace plat
