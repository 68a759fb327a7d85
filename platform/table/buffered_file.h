// A file seen through a read cache and a buffered tail: the memo files read
// texts block by block and append new texts at their end, and neither should
// cost a system call per record.
//
// Reads below the on-disk end go through a 1 MiB cache (a read call costs far
// more than the bytes it copies, above all under Wine, where each file call is
// also a round trip to the server); writes at or past the on-disk end collect
// in a tail buffer that flush() writes in one call (and that reads already
// see). writeNow() writes inside the on-disk part at once (headers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/table/scratch_memory.h"

namespace plat {

class BufferedFile {
 public:
  explicit BufferedFile(File file);

  const std::string& path() const { return file_.path(); }
  std::uint64_t size() const;  // including the buffered tail
  std::uint64_t diskSize() const { return diskSize_; }

  // Copies `count` bytes at `offset`; the caller has checked offset + count <= size().
  void read(std::uint64_t offset, void* out, std::size_t count);
  // Buffers a write at or past the on-disk end.
  void writeTail(std::uint64_t offset, const void* data, std::size_t count);
  // The same without a copy: `count` zeroed bytes of the tail at `offset`
  // (at or past the on-disk end) for the caller to fill before any other call.
  std::uint8_t* reserveTail(std::uint64_t offset, std::size_t count);
  // Up to `count` bytes at `offset` (below size()) without a copy: a pointer
  // into the cache or the tail, valid until the next call; `got` >= 1.
  const std::uint8_t* view(std::uint64_t offset, std::size_t count, std::size_t& got);
  // Writes within the on-disk part at once.
  void writeNow(std::uint64_t offset, const void* data, std::size_t count);
  void flush();
  void flushToDisk();  // flush(), then File::flush()
  void close();        // flushes first

 private:
  void readDisk(std::uint64_t offset, unsigned char* out, std::size_t count);

  static constexpr std::size_t kCacheSize = 1024 * 1024;
  static constexpr std::size_t kTailLimit = 1024 * 1024;

  File file_;
  std::uint64_t diskSize_ = 0;
  ScratchBuffer cache_;  // made on the first read (scratch_memory.h)
  std::uint64_t cacheOffset_ = 0;
  std::size_t cacheLength_ = 0;
  std::vector<unsigned char> tail_;
  std::uint64_t tailOffset_ = 0;
};

}  // namespace plat
