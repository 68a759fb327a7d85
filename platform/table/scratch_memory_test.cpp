// The kept work buffers: a released block serves the next request it is
// large enough for, the pool keeps the larger blocks when it is full, a
// block beyond the byte limit is freed instead of kept.
#include "platform/table/scratch_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

TEST(ScratchBuffer, AReleasedBlockServesTheNextRequestItFits) {
  const std::uint8_t* first;
  {
    ScratchBuffer a(3 << 20);
    first = a.data();
    a.data()[0] = 7;
  }
  std::size_t kept = ScratchBuffer::keptBytes();
  EXPECT_GE(kept, std::size_t{3} << 20);
  ScratchBuffer b(1 << 20);  // smaller: the kept block serves it
  EXPECT_EQ(b.data(), first);
  EXPECT_EQ(b.size(), std::size_t{1} << 20);
  EXPECT_EQ(ScratchBuffer::keptBytes(), kept - (std::size_t{3} << 20));
  ScratchBuffer moved = std::move(b);
  EXPECT_EQ(moved.data(), first);
  EXPECT_EQ(b.data(), nullptr);
}

TEST(ScratchBuffer, AFullPoolKeepsTheLargerBlocksWithinItsByteLimit) {
  std::vector<ScratchBuffer> many;
  for (std::size_t i = 0; i < ScratchBuffer::kKeptBlocks + 4; ++i) many.emplace_back((i + 1) << 16);
  many.clear();  // released smallest first: the larger ones take the slots
  ASSERT_LE(ScratchBuffer::keptBytes(), ScratchBuffer::kKeptBytes);
  std::size_t full = ScratchBuffer::keptBytes();
  ScratchBuffer largest((ScratchBuffer::kKeptBlocks + 4) << 16);  // the last released, kept
  EXPECT_EQ(ScratchBuffer::keptBytes(), full - ((ScratchBuffer::kKeptBlocks + 4) << 16));
  std::size_t before = ScratchBuffer::keptBytes();
  {
    ScratchBuffer huge(ScratchBuffer::kKeptBytes + 1);
  }
  EXPECT_EQ(ScratchBuffer::keptBytes(), before);  // beyond the limit: not kept
}

}  // namespace
}  // namespace plat
