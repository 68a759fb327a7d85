#include "platform/table/scratch_memory.h"

#include <array>
#include <mutex>
#include <utility>

namespace plat {

namespace {

struct Kept {
  std::unique_ptr<std::uint8_t[]> block;
  std::size_t capacity = 0;
};

struct Pool {
  std::mutex lock;  // index builds sort and write on threads of their own
  std::array<Kept, ScratchBuffer::kKeptBlocks> kept;
  std::size_t bytes = 0;
};

// Never destroyed: buffers of tables still open at exit are released after
// every static object, and the system takes the kept blocks with the process.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

// Blocks are made in steps of 64 KiB, so that requests of nearly the same
// size (the windows of tables with different record lengths) share blocks.
constexpr std::size_t kStep = 64 * 1024;

}  // namespace

ScratchBuffer::ScratchBuffer(std::size_t bytes) : size_(bytes) {
  if (bytes == 0) return;
  Pool& p = pool();
  std::unique_lock<std::mutex> held(p.lock);
  Kept* best = nullptr;
  for (Kept& k : p.kept)
    if (k.block && k.capacity >= bytes && (!best || k.capacity < best->capacity)) best = &k;
  if (best) {
    block_ = std::move(best->block);
    capacity_ = best->capacity;
    p.bytes -= capacity_;
    best->capacity = 0;
    return;
  }
  held.unlock();
  capacity_ = (bytes + kStep - 1) / kStep * kStep;
  block_.reset(new std::uint8_t[capacity_]);
}

ScratchBuffer::ScratchBuffer(ScratchBuffer&& other) noexcept
    : block_(std::move(other.block_)), size_(other.size_), capacity_(other.capacity_) {
  other.size_ = other.capacity_ = 0;
}

ScratchBuffer& ScratchBuffer::operator=(ScratchBuffer&& other) noexcept {
  if (this != &other) {
    release();
    block_ = std::move(other.block_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = other.capacity_ = 0;
  }
  return *this;
}

ScratchBuffer::~ScratchBuffer() { release(); }

void ScratchBuffer::release() {
  if (!block_) return;
  Pool& p = pool();
  std::lock_guard<std::mutex> held(p.lock);
  // Keep it in a free slot, else in place of the smallest kept block when it
  // is larger; within the byte limit either way. Otherwise it is freed.
  Kept* slot = nullptr;
  for (Kept& k : p.kept)
    if (!k.block) {
      slot = &k;
      break;
    }
  if (!slot) {
    for (Kept& k : p.kept)
      if (!slot || k.capacity < slot->capacity) slot = &k;
    if (slot->capacity >= capacity_) slot = nullptr;
  }
  if (slot && p.bytes - slot->capacity + capacity_ <= kKeptBytes) {
    p.bytes = p.bytes - slot->capacity + capacity_;
    slot->block = std::move(block_);
    slot->capacity = capacity_;
  }
  block_.reset();
  size_ = capacity_ = 0;
}

std::size_t ScratchBuffer::keptBytes() {
  Pool& p = pool();
  std::lock_guard<std::mutex> held(p.lock);
  return p.bytes;
}

}  // namespace plat
