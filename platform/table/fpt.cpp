#include "platform/table/fpt.h"

#include <cstring>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/error.h"
#include "platform/table/buffered_file.h"
#include "platform/table/dbt.h"

namespace plat {

namespace {

constexpr std::uint64_t kMinHeader = 512;  // the documented header; blocks inside it are never valid
constexpr std::uint32_t kMaxKnownType = 2;
constexpr std::uint32_t kTextType = 1;

class FptMemo final : public MemoFile {
 public:
  explicit FptMemo(File file) : file_(std::move(file)) {
    if (file_.size() < kMinHeader)
      raiseCorrupt(path(), file_.size(), "memo file is shorter than its 512-byte header", "open memo file");
    std::uint8_t head[8];
    file_.read(0, head, sizeof head);
    nextBlock_ = getBe32(head, 0);
    blockSize_ = getBe16(head, 6);
    if (blockSize_ == 0) blockSize_ = 1;  // a block-size setting of 0 means 1-byte blocks
  }

  const std::string& path() const override { return file_.path(); }

  std::string read(std::uint32_t block) override {
    std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize_;
    std::uint64_t size = file_.size();
    if (start < kMinHeader)
      raiseCorrupt(path(), start, "memo block " + std::to_string(block) + " lies inside the header", "read memo");
    if (start + 8 > size)
      raiseCorrupt(path(), start,
                   "memo block " + std::to_string(block) + " lies past the end of the memo file (" +
                       std::to_string(size) + " bytes)",
                   "read memo");
    std::uint8_t head[8];
    file_.read(start, head, sizeof head);
    std::uint32_t type = getBe32(head, 0);
    std::uint32_t length = getBe32(head, 4);
    if (type > kMaxKnownType)
      raiseCorrupt(path(), start, "memo block " + std::to_string(block) + " has the unknown type " + std::to_string(type),
                   "read memo");
    if (start + 8 + length > size)
      raiseCorrupt(path(), start + 4,
                   "memo text of " + std::to_string(length) + " bytes runs past the end of the memo file",
                   "read memo");
    std::string text(length, '\0');
    if (length) file_.read(start + 8, text.data(), length);
    return text;
  }

  std::uint32_t append(std::string_view text) override {
    checkNextBlock();
    if (text.size() > 0xFFFFFFF0u) raise(ErrorKind::InvalidArgument, "memo text too long", "write memo", path());
    std::uint64_t bytes = 8 + text.size();
    std::uint64_t blocks = (bytes + blockSize_ - 1) / blockSize_;
    if (nextBlock_ + blocks > 0xFFFFFFFFull)
      raise(ErrorKind::IOError, "the memo file has no block numbers left", "write memo", path());
    std::uint32_t first = nextBlock_;
    std::size_t bytesOut = static_cast<std::size_t>(blocks * blockSize_);
    MutableBytes out(file_.reserveTail(static_cast<std::uint64_t>(first) * blockSize_, bytesOut), bytesOut);
    putBe32(out, 0, kTextType);
    putBe32(out, 4, static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) std::memcpy(out.data() + 8, text.data(), text.size());
    nextBlock_ = static_cast<std::uint32_t>(nextBlock_ + blocks);
    headerDirty_ = true;
    return first;
  }

  void flush() override {
    file_.flush();
    if (!headerDirty_) return;
    std::uint8_t head[4];
    putBe32(head, 0, nextBlock_);
    file_.writeNow(0, head, sizeof head);
    headerDirty_ = false;
  }

  void close() override {
    flush();
    file_.close();
  }

 private:
  // Before the first append: the next free block must lie past the header and
  // past every byte of the file, or the append would overwrite live texts.
  void checkNextBlock() {
    if (nextChecked_) return;
    std::uint64_t at = static_cast<std::uint64_t>(nextBlock_) * blockSize_;
    if (at < kMinHeader || at < file_.diskSize())
      raiseCorrupt(path(), 0,
                   "next free block " + std::to_string(nextBlock_) + " lies inside the header or the memo data",
                   "write memo");
    nextChecked_ = true;
  }

  BufferedFile file_;
  std::uint32_t nextBlock_ = 0;
  std::uint32_t blockSize_ = kFptBlockSize;
  bool nextChecked_ = false;
  bool headerDirty_ = false;
};

}  // namespace

std::unique_ptr<MemoFile> openFpt(File file) { return std::make_unique<FptMemo>(std::move(file)); }

std::string newFptHeader() {
  std::string h(kFptHeaderSize, '\0');
  auto* b = reinterpret_cast<std::uint8_t*>(h.data());
  MutableBytes bytes(b, h.size());
  putBe32(bytes, 0, kFptHeaderSize / kFptBlockSize);
  putBe32(bytes, 4, kFptBlockSize);
  std::memcpy(b + 8, "Tessmar", 8);  // with its NUL
  std::memcpy(b + 512, "FlexFile3\x03", 11);  // "FlexFile3", 0x03 and the string's NUL
  return h;
}

std::unique_ptr<MemoFile> openMemoFile(MemoForm form, const std::string& path, FileAccess access, FileShare share) {
  File file = File::open(path, access, share);
  return form == MemoForm::Dbt ? openDbt(std::move(file)) : openFpt(std::move(file));
}

}  // namespace plat
