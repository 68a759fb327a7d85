// What the DBT and FPT memo forms share (see dbt.h, fpt.h): a header of at
// least 512 bytes whose first four bytes hold the next free block, and texts
// that are only ever appended there, whole blocks at a time.
//
// The first append checks that the next free block lies past the header and
// past every byte on disk, so an append never overwrites a text a record may
// still reference. flush() writes the buffered texts and only then the new
// next free block.
#pragma once

#include <cstdint>

#include "platform/table/buffered_file.h"
#include "platform/table/memo_file.h"

namespace plat {

// No memo block may start inside the first 512 bytes: that is the header.
constexpr std::uint64_t kMemoHeaderMinSize = 512;

class AppendOnlyMemo : public MemoFile {
 public:
  const std::string& path() const override { return file_.path(); }
  void flush() override;
  void flushToDisk() override;
  void close() override;

 protected:
  enum class ByteOrder { Little, Big };  // of the header's next-free-block number

  // Checks the header's size and reads the next free block.
  AppendOnlyMemo(File file, ByteOrder order, std::uint32_t blockSize);

  // Reserves `bytes` rounded up to whole blocks at the next free block and
  // moves that past them; the caller fills the returned (zeroed) bytes before
  // any other call. `first` receives the first block's number.
  std::uint8_t* appendBlocks(std::uint64_t bytes, std::uint32_t& first);

  BufferedFile file_;
  std::uint32_t blockSize_;

 private:
  void checkNextBlock();

  ByteOrder order_;
  std::uint32_t nextBlock_ = 0;
  bool nextChecked_ = false;
  bool headerDirty_ = false;
  bool written_ = false;  // since open or the last flushToDisk()
};

}  // namespace plat
