// Large work buffers of the table engine, kept for reuse: the record window
// and memo read cache of each open table, the keys and the sorted order of an
// index build.
//
// A fresh block costs a page fault per page when it is first touched, and a
// large block goes back to the system when it is freed, so a run that opens
// tables and builds indexes one after another would pay for the same memory
// again and again: under Wine on a virtual machine about 30 microseconds a
// page, which makes touching new memory slower than reading the same bytes
// from the file cache. A released block is therefore kept (at most
// kKeptBlocks of them, kKeptBytes in all) and handed to the next request it
// can serve; only a request no kept block can serve gets a new one.
//
// Contents are not cleared: a new buffer holds whatever its block held. The
// pool may be used from several threads (index builds sort on their own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {

class ScratchBuffer {
 public:
  static constexpr std::size_t kKeptBlocks = 16;
  static constexpr std::size_t kKeptBytes = std::size_t{256} << 20;

  ScratchBuffer() = default;
  explicit ScratchBuffer(std::size_t bytes);  // at least `bytes`, from a kept block when one is large enough
  ScratchBuffer(ScratchBuffer&& other) noexcept;
  ScratchBuffer& operator=(ScratchBuffer&& other) noexcept;
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  ~ScratchBuffer();  // the block goes back to the pool

  std::uint8_t* data() { return block_.get(); }
  const std::uint8_t* data() const { return block_.get(); }
  std::size_t size() const { return size_; }  // the bytes asked for; the block may be larger

  // Bytes the pool keeps at the moment (for tests and benchmarks).
  static std::size_t keptBytes();

 private:
  void release();

  std::unique_ptr<std::uint8_t[]> block_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace plat
