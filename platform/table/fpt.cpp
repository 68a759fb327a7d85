/*
 * Reads and appends FoxPro-form memo texts on top of the shared append-only block logic, with
 * every integer big-endian. The constructor takes the block size from the file's own header.
 * readInto finds a memo at block number times that size, checks its eight-byte type-and-length
 * head against the file size, and copies the data out. append writes a text-type head plus the
 * bytes into new blocks and returns the first block number. newFptHeader builds the header a new
 * file starts with, and openMemoFile opens a path as this form or the DBT one.
 */
#include "platform/table/fpt.h"

#include <cstring>

#include "platform/base/bytes.h"
#include "platform/base/error.h"
#include "platform/table/append_only_memo.h"
#include "platform/table/dbt.h"

namespace plat {

namespace {

constexpr std::uint32_t kMaxKnownType = 2;
constexpr std::uint32_t kTextType = 1;

class FptMemo final : public AppendOnlyMemo {
 public:
  explicit FptMemo(File file) : AppendOnlyMemo(std::move(file), ByteOrder::Big, kFptBlockSize) {
    std::uint8_t head[8];
    file_.read(0, head, sizeof head);
    // Only the low 16 bits of the u32 at offset 4 are read; a header made by newFptHeader gives 64
    // here.
    blockSize_ = getBe16(head, 6);
    if (blockSize_ == 0) blockSize_ = 1;  // a block-size setting of 0 means 1-byte blocks
  }

  void readInto(std::uint32_t block, std::string& text) override {
    std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize_;
    std::uint64_t size = file_.size();
    if (start < kMemoHeaderMinSize)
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
    // Types 0, 1 and 2 all pass and are read alike as raw bytes; any higher type is reported as
    // corruption.
    if (type > kMaxKnownType)
      raiseCorrupt(path(), start, "memo block " + std::to_string(block) + " has the unknown type " + std::to_string(type),
                   "read memo");
    // start is 64-bit, so adding a length near 2^32 cannot wrap. For example, block 16 of 64-byte
    // blocks starts at 1024, so a length of 100 needs a file of at least 1132 bytes.
    if (start + 8 + length > size)
      raiseCorrupt(path(), start + 4,
                   "memo text of " + std::to_string(length) + " bytes runs past the end of the memo file",
                   "read memo");
    text.resize(length);
    if (length) file_.read(start + 8, text.data(), length);
  }

  std::uint32_t append(std::string_view text) override {
    // The cap keeps the length inside the u32 head field. A 100-byte text needs 108 bytes, which
    // takes two 64-byte blocks under the layout in fpt.h.
    if (text.size() > 0xFFFFFFF0u) raise(ErrorKind::InvalidArgument, "memo text too long", "write memo", path());
    std::uint64_t bytes = 8 + text.size();
    std::uint32_t first = 0;
    MutableBytes out(appendBlocks(bytes, first), static_cast<std::size_t>(bytes));
    putBe32(out, 0, kTextType);
    putBe32(out, 4, static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) std::memcpy(out.data() + 8, text.data(), text.size());
    return first;
  }
};

}  // namespace

std::unique_ptr<MemoFile> openFpt(File file) { return std::make_unique<FptMemo>(std::move(file)); }

std::string newFptHeader() {
  std::string h(kFptHeaderSize, '\0');
  auto* b = reinterpret_cast<std::uint8_t*>(h.data());
  MutableBytes bytes(b, h.size());
  // Next free block: 1024 / 64 = 16, the first block past the header.
  putBe32(bytes, 0, kFptHeaderSize / kFptBlockSize);
  putBe32(bytes, 4, kFptBlockSize);
  std::memcpy(b + 8, "Tessmar", 8);  // with its NUL
  std::memcpy(b + 512, "FlexFile3\x03", 11);  // "FlexFile3", 0x03 and the string's NUL
  return h;
}

std::unique_ptr<MemoFile> openMemoFile(MemoForm form, const std::string& path, FileAccess access, FileShare share) {
  File file = File::open(path, access, share);
  // Any form other than Dbt is opened as FPT.
  return form == MemoForm::Dbt ? openDbt(std::move(file)) : openFpt(std::move(file));
}

}  // namespace plat
