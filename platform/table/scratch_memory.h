// Large work buffers of the table engine: the record window and memo read
// cache of each open table, the keys and the sorted order of an index build.
//
// Unlike a std::vector's, a buffer's memory is not cleared when it is made:
// every user writes each byte before it reads it, and clearing hundreds of
// megabytes of keys would cost as much as taking them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {

class ScratchBuffer {
 public:
  ScratchBuffer() = default;
  explicit ScratchBuffer(std::size_t bytes) : block_(bytes ? new std::uint8_t[bytes] : nullptr), size_(bytes) {}
  ScratchBuffer(ScratchBuffer&& other) noexcept : block_(std::move(other.block_)), size_(other.size_) {
    other.size_ = 0;
  }
  ScratchBuffer& operator=(ScratchBuffer&& other) noexcept {
    block_ = std::move(other.block_);
    size_ = other.size_;
    if (this != &other) other.size_ = 0;
    return *this;
  }

  std::uint8_t* data() { return block_.get(); }
  const std::uint8_t* data() const { return block_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<std::uint8_t[]> block_;
  std::size_t size_ = 0;
};

}  // namespace plat
