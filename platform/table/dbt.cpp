#include "platform/table/dbt.h"

#include <cstring>

#include "platform/base/error.h"
#include "platform/table/append_only_memo.h"
#include "platform/table/short_bytes.h"

namespace plat {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;

class DbtMemo final : public AppendOnlyMemo {
 public:
  explicit DbtMemo(File file) : AppendOnlyMemo(std::move(file), ByteOrder::Little, kDbtBlockSize) {}

  // Reads up to the first 1A. Texts written by the dBASE III form end in 1A 1A;
  // stopping at the first one gives the same text and never runs into the next
  // text when a writer ended with a single 1A.
  void readInto(std::uint32_t block, std::string& text) override {
    if (block == 0) raiseCorrupt(path(), 0, "memo reference to block 0 (the header)", "read memo");
    std::uint64_t start = static_cast<std::uint64_t>(block) * kDbtBlockSize;
    std::uint64_t size = file_.size();
    if (start >= size)
      raiseCorrupt(path(), start,
                   "memo block " + std::to_string(block) + " lies past the end of the memo file (" +
                       std::to_string(size) + " bytes)",
                   "read memo");
    text.clear();
    std::uint64_t at = start;
    while (at < size) {
      std::size_t n = 0;
      const std::uint8_t* p = file_.view(at, static_cast<std::size_t>(size - at), n);
      const char* chunk = reinterpret_cast<const char*>(p);
      if (const std::uint8_t* end = findByte(p, n, kEndOfText)) {
        text.append(chunk, static_cast<std::size_t>(end - p));
        return;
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
    std::uint32_t first = 0;
    std::uint8_t* out = appendBlocks(text.size() + 2, first);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = out[text.size() + 1] = kEndOfText;
    return first;
  }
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
