/*
 * Implements the on-disk side that the DBT and FPT memo forms share. The constructor reads the
 * next free block from the header's first four bytes, in the form's byte order. appendBlocks hands
 * out zeroed whole blocks from the buffered tail and moves that number past them. flush writes the
 * tail before it rewrites the number. headerDirty_ records what flush still owes the header, and
 * written_ records what flushToDisk still owes the disk.
 */
#include "platform/table/append_only_memo.h"

#include <string>

#include "platform/base/bytes.h"
#include "platform/base/error.h"

namespace plat {

AppendOnlyMemo::AppendOnlyMemo(File file, ByteOrder order, std::uint32_t blockSize)
    : file_(std::move(file)), blockSize_(blockSize), order_(order) {
  // A file shorter than the header cannot even hold the next-free-block number, so opening it
  // raises.
  if (file_.size() < kMemoHeaderMinSize)
    raiseCorrupt(path(), file_.size(), "memo file is shorter than its 512-byte header", "open memo file");
  std::uint8_t head[4];
  file_.read(0, head, sizeof head);
  nextBlock_ = order_ == ByteOrder::Little ? getLe32(head, 0) : getBe32(head, 0);
}

std::uint8_t* AppendOnlyMemo::appendBlocks(std::uint64_t bytes, std::uint32_t& first) {
  checkNextBlock();
  // Rounds up to whole blocks: with 64-byte blocks, 100 bytes take (100 + 63) / 64 = 2 blocks.
  std::uint64_t blocks = (bytes + blockSize_ - 1) / blockSize_;
  // The header holds the next free block in 32 bits, so the reserved run must end at or below
  // 0xFFFFFFFF.
  if (nextBlock_ + blocks > 0xFFFFFFFFull)
    raise(ErrorKind::IOError, "the memo file has no block numbers left", "write memo", path());
  first = nextBlock_;
  std::uint8_t* out = file_.reserveTail(static_cast<std::uint64_t>(first) * blockSize_,
                                        static_cast<std::size_t>(blocks * blockSize_));
  nextBlock_ = static_cast<std::uint32_t>(nextBlock_ + blocks);
  headerDirty_ = true;
  written_ = true;
  return out;
}

void AppendOnlyMemo::flush() {
  file_.flush();
  if (!headerDirty_) return;
  std::uint8_t head[4];
  if (order_ == ByteOrder::Little)
    putLe32(head, 0, nextBlock_);
  else
    putBe32(head, 0, nextBlock_);
  // The header is written only after file_.flush() has written the texts, so it never names blocks
  // beyond the written data.
  file_.writeNow(0, head, sizeof head);
  headerDirty_ = false;
}

void AppendOnlyMemo::flushToDisk() {
  flush();
  if (!written_) return;
  file_.flushToDisk();
  written_ = false;
}

void AppendOnlyMemo::close() {
  flush();
  file_.close();
}

void AppendOnlyMemo::checkNextBlock() {
  if (nextChecked_) return;
  std::uint64_t at = static_cast<std::uint64_t>(nextBlock_) * blockSize_;
  // A next free block inside the header, or below the on-disk end, would overwrite bytes that are
  // already there.
  if (at < kMemoHeaderMinSize || at < file_.diskSize())
    raiseCorrupt(path(), 0,
                 "next free block " + std::to_string(nextBlock_) + " lies inside the header or the memo data (file of " +
                     std::to_string(file_.diskSize()) + " bytes)",
                 "write memo");
  nextChecked_ = true;
}

}  // namespace plat
