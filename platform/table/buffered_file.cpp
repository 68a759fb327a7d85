/*
 * Serves reads of a file's on-disk part from a 1 MiB cache aligned to 4096 bytes. Writes at or
 * past the on-disk end are kept in tail_, which flush() writes in one call and then folds into
 * diskSize_. read(), view() and size() see both parts, with zeros for any gap between diskSize_
 * and tailOffset_. writeNow() goes straight to the file and patches the cached copy, so the cache
 * matches what was written.
 */
#include "platform/table/buffered_file.h"

#include <algorithm>
#include <cstring>

#include "platform/base/error.h"

namespace plat {

BufferedFile::BufferedFile(File file) : file_(std::move(file)) { diskSize_ = file_.size(); }

std::uint64_t BufferedFile::size() const {
  return tail_.empty() ? diskSize_ : std::max(diskSize_, tailOffset_ + tail_.size());
}

void BufferedFile::readDisk(std::uint64_t offset, unsigned char* out, std::size_t count) {
  while (count > 0) {
    if (offset >= cacheOffset_ && offset < cacheOffset_ + cacheLength_) {
      std::size_t at = static_cast<std::size_t>(offset - cacheOffset_);
      // Copies what the cache holds from offset on, then loops for the rest.
      std::size_t n = std::min(count, cacheLength_ - at);
      std::memcpy(out, cache_.data() + at, n);
      out += n;
      offset += n;
      count -= n;
      continue;
    }
    // Reached only on a cache miss: a read of 1 MiB or more goes to the file directly, and it must
    // return every byte.
    if (count >= kCacheSize) {  // large reads bypass the cache
      if (file_.readAt(offset, out, count) != count) raiseCorrupt(path(), offset, "unexpected end of file", "read");
      return;
    }
    if (cache_.size() == 0) cache_ = ScratchBuffer(kCacheSize);
    // The cache starts at the 4096-byte boundary below offset (offset 5000 loads from 4096). want
    // is capped at diskSize_ - start, so the cache never asks for bytes past the on-disk end.
    std::uint64_t start = offset - offset % 4096;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kCacheSize, diskSize_ - start));
    // Zeroed before the read, so a raise leaves no stale range marked valid.
    cacheLength_ = 0;
    std::size_t got = file_.readAt(start, cache_.data(), want);
    if (got != want) raiseCorrupt(path(), start + got, "unexpected end of file", "read");
    cacheOffset_ = start;
    cacheLength_ = got;
  }
}

void BufferedFile::read(std::uint64_t offset, void* out, std::size_t count) {
  auto* dst = static_cast<unsigned char*>(out);
  if (offset < diskSize_) {
    // Only the part below diskSize_ goes through readDisk. With diskSize_ 1000, offset 990 and
    // count 20, ten bytes come from the disk and ten from the tail.
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, diskSize_ - offset));
    readDisk(offset, dst, n);
    dst += n;
    offset += n;
    count -= n;
  }
  if (count == 0) return;
  // Past the on-disk end: the buffered tail, with zeros for any gap before it.
  std::uint64_t tailEnd = tailOffset_ + tail_.size();
  for (; count > 0; ++dst, ++offset, --count)
    *dst = (!tail_.empty() && offset >= tailOffset_ && offset < tailEnd) ? tail_[offset - tailOffset_] : 0;
}

void BufferedFile::writeTail(std::uint64_t offset, const void* data, std::size_t count) {
  if (offset < diskSize_) {  // not a tail write after all
    flush();
    writeNow(offset, data, count);
    return;
  }
  const auto* src = static_cast<const unsigned char*>(data);
  std::uint64_t tailEnd = tailOffset_ + tail_.size();
  // A write that neither lands in the tail nor directly follows it flushes the tail first, so
  // tail_ stays one contiguous run from tailOffset_.
  if (!tail_.empty() && (offset < tailOffset_ || offset > tailEnd)) flush();
  if (tail_.empty()) tailOffset_ = offset;
  std::size_t at = static_cast<std::size_t>(offset - tailOffset_);
  if (tail_.size() < at + count) tail_.resize(at + count);
  std::memcpy(tail_.data() + at, src, count);
  // Once the tail reaches kTailLimit it is written out, which keeps it near 1 MiB.
  if (tail_.size() >= kTailLimit) flush();
}

std::uint8_t* BufferedFile::reserveTail(std::uint64_t offset, std::size_t count) {
  // Flushes ahead when the reservation would take the tail past kTailLimit. The returned pointer
  // into tail_ holds only until a later call flushes or resizes it.
  if (tail_.size() + count > kTailLimit) flush();
  std::uint64_t tailEnd = tailOffset_ + tail_.size();
  if (!tail_.empty() && offset != tailEnd) flush();
  if (tail_.empty()) {
    // After a flush, a reservation may start a new tail only at or past the on-disk end.
    if (offset < diskSize_) raise(ErrorKind::InvalidArgument, "tail write inside the file", "write", path());
    tailOffset_ = offset;
  }
  std::size_t at = tail_.size();
  // resize value-initializes the new bytes to zero, which gives the zeroed bytes the caller is
  // promised.
  tail_.resize(at + count);
  return tail_.data() + at;
}

const std::uint8_t* BufferedFile::view(std::uint64_t offset, std::size_t count, std::size_t& got) {
  if (offset >= diskSize_) {
    std::uint64_t tailEnd = tailOffset_ + tail_.size();
    if (!tail_.empty() && offset >= tailOffset_ && offset < tailEnd) {
      got = static_cast<std::size_t>(std::min<std::uint64_t>(count, tailEnd - offset));
      return tail_.data() + (offset - tailOffset_);
    }
    // A gap before the tail reads as zeros, one byte at a time.
    static const std::uint8_t zero = 0;
    got = 1;
    return &zero;
  }
  // On a miss, one byte is read through readDisk only to load the cache around offset. got is then
  // what the cache holds from offset, at least 1 because offset < diskSize_.
  if (!(offset >= cacheOffset_ && offset < cacheOffset_ + cacheLength_)) {
    std::uint8_t probe;
    readDisk(offset, &probe, 1);  // fills the cache around offset
  }
  std::size_t at = static_cast<std::size_t>(offset - cacheOffset_);
  got = std::min(count, cacheLength_ - at);
  return cache_.data() + at;
}

void BufferedFile::writeNow(std::uint64_t offset, const void* data, std::size_t count) {
  file_.writeAt(offset, data, count);
  // Keep the cache true to the disk.
  std::uint64_t end = offset + count;
  std::uint64_t cacheEnd = cacheOffset_ + cacheLength_;
  // Only the part of the write that overlaps the cached range is copied into the cache.
  if (cacheLength_ && offset < cacheEnd && end > cacheOffset_) {
    std::uint64_t from = std::max(offset, cacheOffset_), to = std::min(end, cacheEnd);
    std::memcpy(cache_.data() + (from - cacheOffset_), static_cast<const unsigned char*>(data) + (from - offset),
                static_cast<std::size_t>(to - from));
  }
  // A write past the end extends diskSize_, so later reads of those bytes go to the disk.
  if (end > diskSize_) diskSize_ = end;
}

void BufferedFile::flush() {
  if (tail_.empty()) return;
  file_.writeAt(tailOffset_, tail_.data(), tail_.size());
  // diskSize_ grows to the tail's end, so those bytes are now read through readDisk.
  diskSize_ = std::max(diskSize_, tailOffset_ + tail_.size());
  tail_.clear();
  tailOffset_ = 0;
}

void BufferedFile::flushToDisk() {
  flush();
  file_.flush();
}

void BufferedFile::close() {
  flush();
  file_.close();
}

}  // namespace plat
