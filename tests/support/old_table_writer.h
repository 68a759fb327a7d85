// Writes a table in the old release's form, byte by byte (the engine writes
// only the new forms): the one writer of old tables for the unit tests and the
// benchmarks. Records are streamed, so that a benchmark's million records
// never stand in memory at once.
//
// Old table form (dBASE III):
//   DBF header 32 bytes: version 0x03 (0x83 with a memo field), date of last
//   update (YY MM DD), record count u32 LE, header length u16 LE = 32 + 32 *
//   fields + 1, record length u16 LE; 32-byte descriptors (name 11 bytes,
//   type at 11, length at 16, decimals at 17); 0x0D; records (deletion flag
//   ' ' or '*', then the fields' texts); 0x1A.
//   DBT: 512-byte blocks; block 0 holds the next free block (u32 LE) and the
//   version 0x03 at offset 16; each text starts at a block and ends in 1A 1A.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/table/field.h"

namespace testing_support {

// A field's text as the old table stores it: N right-aligned, every other
// type left-aligned and blank-padded; the text is cut or padded to the length.
inline std::string fitOldField(const plat::FieldDesc& f, const std::string& text) {
  std::string v = text.substr(0, static_cast<std::size_t>(f.len));
  if (f.type == 'N') return std::string(static_cast<std::size_t>(f.len) - v.size(), ' ') + v;
  return v + std::string(static_cast<std::size_t>(f.len) - v.size(), ' ');
}

class OldTableWriter {
 public:
  // Creates tablePath (and, when the layout has a memo field, the DBT at
  // memoPath: by default the table's path less its last three characters
  // followed by "DBT"), replacing files of those names.
  OldTableWriter(const std::string& tablePath, const plat::Layout& layout, std::string memoPath = {})
      : layout_(layout), dbf_(tablePath, std::ios::binary | std::ios::trunc) {
    if (!dbf_) throw std::runtime_error("cannot create " + tablePath);
    for (const plat::FieldDesc& f : layout_) {
      memo_ = memo_ || f.type == 'M';
      recordLength_ += static_cast<std::uint32_t>(f.len);
    }
    const std::size_t headerLength = 32 + 32 * layout_.size() + 1;
    std::string head(headerLength, '\0');
    head[0] = static_cast<char>(memo_ ? 0x83 : 0x03);
    head[1] = 99;
    head[2] = 5;
    head[3] = 17;
    putLe(head, 8, static_cast<std::uint32_t>(headerLength), 2);
    putLe(head, 10, recordLength_, 2);
    for (std::size_t i = 0; i < layout_.size(); ++i) {
      const std::size_t at = 32 + 32 * i;
      for (std::size_t c = 0; c < layout_[i].name.size() && c < 10; ++c) head[at + c] = layout_[i].name[c];
      head[at + 11] = layout_[i].type;
      head[at + 16] = static_cast<char>(layout_[i].len);
      head[at + 17] = static_cast<char>(layout_[i].dec);
    }
    head[headerLength - 1] = 0x0D;
    dbf_.write(head.data(), static_cast<std::streamsize>(head.size()));
    if (memo_) {
      if (memoPath.empty()) memoPath = tablePath.substr(0, tablePath.size() - 3) + "DBT";
      dbt_.open(memoPath, std::ios::binary | std::ios::trunc);
      if (!dbt_) throw std::runtime_error("cannot create " + memoPath);
      const std::string block0(512, '\0');
      dbt_.write(block0.data(), static_cast<std::streamsize>(block0.size()));
    }
  }
  OldTableWriter(const OldTableWriter&) = delete;
  OldTableWriter& operator=(const OldTableWriter&) = delete;
  ~OldTableWriter() {
    if (closed_) return;
    try {
      close();
    } catch (const std::exception&) {
      // A caller that wants to see the failure calls close() itself.
    }
  }

  // One record: values[i] is field i's text (a memo field's: its text, "" for
  // none); missing values are blank.
  void add(const std::vector<std::string>& values, bool deleted = false) {
    record_.assign(1, deleted ? '*' : ' ');
    for (std::size_t i = 0; i < layout_.size(); ++i) {
      static const std::string kNone;
      const std::string& text = i < values.size() ? values[i] : kNone;
      if (layout_[i].type == 'M')
        record_ += memoReference(text);
      else
        record_ += fitOldField(layout_[i], text);
    }
    dbf_.write(record_.data(), static_cast<std::streamsize>(record_.size()));
    ++records_;
  }

  // Writes the end mark, the record count and the DBT's next free block.
  void close() {
    closed_ = true;
    dbf_.put('\x1A');
    std::string count(4, '\0');
    putLe(count, 0, records_, 4);
    dbf_.seekp(4);
    dbf_.write(count.data(), 4);
    dbf_.close();
    if (memo_) {
      std::string next(4, '\0');
      putLe(next, 0, nextBlock_, 4);
      dbt_.seekp(0);
      dbt_.write(next.data(), 4);
      dbt_.seekp(16);
      dbt_.put('\x03');
      dbt_.close();
    }
    if (dbf_.fail() || (memo_ && dbt_.fail())) throw std::runtime_error("cannot write an old table");
  }

 private:
  static void putLe(std::string& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  // The memo field's 10 characters: the text's first block, right-aligned, or
  // blanks for no text; the text goes to the DBT.
  std::string memoReference(const std::string& text) {
    if (text.empty()) return std::string(10, ' ');
    std::string block = std::to_string(nextBlock_);
    std::string body = text + "\x1A\x1A";
    body.resize((body.size() + 511) / 512 * 512, '\0');
    dbt_.write(body.data(), static_cast<std::streamsize>(body.size()));
    nextBlock_ += static_cast<std::uint32_t>(body.size() / 512);
    return std::string(10 - block.size(), ' ') + block;
  }

  plat::Layout layout_;
  std::ofstream dbf_, dbt_;
  bool memo_ = false;
  bool closed_ = false;
  std::uint32_t recordLength_ = 1;
  std::uint32_t records_ = 0;
  std::uint32_t nextBlock_ = 1;
  std::string record_;
};

}  // namespace testing_support
