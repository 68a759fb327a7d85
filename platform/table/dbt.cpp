#include "platform/table/dbt.h"

#include <cstring>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/error.h"
#include "platform/table/buffered_file.h"

namespace plat {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;

class DbtMemo final : public MemoFile {
 public:
  explicit DbtMemo(File file) : file_(std::move(file)) {
    if (file_.size() < kDbtBlockSize)
      raiseCorrupt(path(), file_.size(), "memo file is shorter than its 512-byte header", "open memo file");
    std::uint8_t head[4];
    file_.read(0, head, sizeof head);
    nextBlock_ = getLe32(head, 0);
  }

  const std::string& path() const override { return file_.path(); }

  // Reads up to the first 1A. Texts written by the dBASE III form end in 1A 1A;
  // stopping at the first one gives the same text and never runs into the next
  // text when a writer ended with a single 1A.
  std::string read(std::uint32_t block) override {
    if (block == 0) raiseCorrupt(path(), 0, "memo reference to block 0 (the header)", "read memo");
    std::uint64_t start = static_cast<std::uint64_t>(block) * kDbtBlockSize;
    std::uint64_t size = file_.size();
    if (start >= size)
      raiseCorrupt(path(), start,
                   "memo block " + std::to_string(block) + " lies past the end of the memo file (" +
                       std::to_string(size) + " bytes)",
                   "read memo");
    std::string text;
    std::uint64_t at = start;
    while (at < size) {
      std::size_t n = 0;
      const std::uint8_t* p = file_.view(at, static_cast<std::size_t>(size - at), n);
      const char* chunk = reinterpret_cast<const char*>(p);
      if (const void* end = std::memchr(chunk, kEndOfText, n)) {
        text.append(chunk, static_cast<std::size_t>(static_cast<const char*>(end) - chunk));
        return text;
      }
      text.append(chunk, n);
      at += n;
    }
    raiseCorrupt(path(), start,
                 "memo text of block " + std::to_string(block) + " has no end marker before the end of the file",
                 "read memo");
  }

  std::uint32_t append(std::string_view text) override {
    if (std::memchr(text.data(), kEndOfText, text.size()))
      raise(ErrorKind::InvalidArgument, "the memo text holds the byte 1A, which ends a text in this memo form",
            "write memo", path());
    checkNextBlock();
    std::uint64_t blocks = (text.size() + 2 + kDbtBlockSize - 1) / kDbtBlockSize;
    if (nextBlock_ + blocks > 0xFFFFFFFFull)
      raise(ErrorKind::IOError, "the memo file has no block numbers left", "write memo", path());
    std::uint32_t first = nextBlock_;
    std::uint8_t* out = file_.reserveTail(static_cast<std::uint64_t>(first) * kDbtBlockSize,
                                          static_cast<std::size_t>(blocks * kDbtBlockSize));
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = out[text.size() + 1] = kEndOfText;
    nextBlock_ = static_cast<std::uint32_t>(nextBlock_ + blocks);
    headerDirty_ = true;
    return first;
  }

  void flush() override {
    file_.flush();
    if (!headerDirty_) return;
    std::uint8_t head[4];
    putLe32(head, 0, nextBlock_);
    file_.writeNow(0, head, sizeof head);
    headerDirty_ = false;
  }

  void close() override {
    flush();
    file_.close();
  }

 private:
  // Before the first append: the next block must lie after every byte of the
  // file, or the append would overwrite texts that records may still reference.
  void checkNextBlock() {
    if (nextChecked_) return;
    std::uint64_t at = static_cast<std::uint64_t>(nextBlock_) * kDbtBlockSize;
    if (nextBlock_ == 0 || at < file_.diskSize())
      raiseCorrupt(path(), 0,
                   "next available block " + std::to_string(nextBlock_) + " lies inside the memo data (file of " +
                       std::to_string(file_.diskSize()) + " bytes)",
                   "write memo");
    nextChecked_ = true;
  }

  BufferedFile file_;
  std::uint32_t nextBlock_ = 0;
  bool nextChecked_ = false;
  bool headerDirty_ = false;
};

}  // namespace

std::unique_ptr<MemoFile> openDbt(File file) { return std::make_unique<DbtMemo>(std::move(file)); }

std::string newDbtHeader() {
  std::string h(kDbtBlockSize, '\0');
  h[0] = 1;
  h[16] = 0x03;
  return h;
}

}  // namespace plat
