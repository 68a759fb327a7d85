/*
 * Builds an NTX file from a table's keys. NtxBuild either evaluates every record's key into an
 * NtxKeyTable or takes one already filled, then sorts it once. Its write puts out the header page
 * and then the tree's pages, through PageToBytes, into any ByteSink. ntxWriteTemporary sends that
 * output through a buffering FileSink into the ReplacingWrite's file, then flushes it and finishes
 * the write. Each key comes from ntxWriteKey.
 */
#include "platform/table/ntx_rebuild.h"

#include <array>
#include <vector>

#include "platform/base/error.h"
#include "platform/table/replacing_write.h"

namespace plat {

namespace {

// Adapts the tree writer's page output to a ByteSink: each page is passed on as exactly
// kNtxPageSize bytes.
class PageToBytes : public NtxPageSink {
 public:
  explicit PageToBytes(ByteSink& out) : out_(out) {}
  void writePage(const std::uint8_t* page) override { out_.write(page, kNtxPageSize); }

 private:
  ByteSink& out_;
};

// Sequential writes into a new file through a 1 MiB buffer: a file of many
// pages still reaches the disk in a few large writes.
class FileSink : public ByteSink {
 public:
  explicit FileSink(File& f) : f_(f) { buf_.reserve(kBuffer); }

  void write(const std::uint8_t* data, std::size_t size) override {
    buf_.insert(buf_.end(), data, data + size);
    // The buffer is flushed only once it holds at least kBuffer bytes, so a single large write
    // goes out whole in one writeAt.
    if (buf_.size() >= kBuffer) flush();
  }

  // Must be called after the last write: no destructor flushes, so a tail under kBuffer would stay
  // in buf_.
  void finish() { flush(); }

 private:
  static constexpr std::size_t kBuffer = 1024 * 1024;

  void flush() {
    if (buf_.empty()) return;
    f_.writeAt(pos_, buf_.data(), buf_.size());
    pos_ += buf_.size();
    buf_.clear();
  }

  File& f_;
  std::vector<std::uint8_t> buf_;
  std::uint64_t pos_ = 0;
};

}  // namespace

void ntxAppendKey(RecordSource& table, const KeyExpression& expr, const NtxKeyFormat& format, NtxKeyTable& keys,
                  std::uint32_t recNo) {
  ntxWriteKey(table, expr, format, keys.append(recNo));
}

void ntxWriteKey(RecordSource& table, const KeyExpression& expr, const NtxKeyFormat& format, std::uint8_t* out) {
  // writeCharacterKey returns false when it cannot write the key directly; the key is then
  // evaluated and encoded as a value.
  if (format.type == NtxKeyType::Character &&
      expr.writeCharacterKey(table, out, static_cast<std::size_t>(format.size)))
    return;
  ntxEncodeKey(expr.evaluate(table), format, out, expr.file(), expr.text());
}

NtxBuild::NtxBuild(RecordSource& table, const KeyExpression& expr, const NtxKeyFormat& format, bool unique)
    : format_(format), keys_(format.size) {
  {
    // The table is walked from record 1 to recCount, and the guard restores its position even if a
    // key throws.
    RecordPositionGuard guard(table);  // also when a key fails
    std::uint32_t n = table.recCount();
    keys_.reserve(n);
    for (std::uint32_t rec = 1; rec <= n; ++rec) {
      table.goTo(rec);
      ntxAppendKey(table, expr, format_, keys_, rec);
    }
  }
  // Runs after the guard's scope, so the table is already back at its position. Only character
  // keys are ordered by the table's code page.
  order_ = ntxSortKeys(keys_, format_.type == NtxKeyType::Character, table.codePage(), unique);
}

NtxBuild::NtxBuild(NtxKeyTable keys, const NtxKeyFormat& format, CodePage page, bool unique)
    : format_(format), keys_(std::move(keys)) {
  order_ = ntxSortKeys(keys_, format_.type == NtxKeyType::Character, page, unique);
}

NtxHeader NtxBuild::write(ByteSink& out, NtxHeader h) const {
  NtxTreeGeometry g;
  g.keySize = format_.size;
  // The header's maxItems and halfPage are kept only if the key size is unchanged and they fit it;
  // otherwise both are derived from the key size.
  if (h.keySize == format_.size && ntxGeometryConsistent(g.keySize, h.maxItems, h.halfPage)) {
    g.maxItems = h.maxItems;  // the file's own page fill, which its other users expect
    g.halfPage = h.halfPage;
  } else {
    g.maxItems = ntxMaxItemsFor(g.keySize);
    g.halfPage = g.maxItems / 2;
  }
  h.signature = kNtxSignature;
  h.freeList = 0;
  h.keySize = static_cast<std::uint16_t>(format_.size);
  h.itemSize = static_cast<std::uint16_t>(format_.size + 8);
  h.keyDecimals = static_cast<std::uint16_t>(format_.type == NtxKeyType::Numeric ? format_.decimals : 0);
  h.maxItems = static_cast<std::uint16_t>(g.maxItems);
  h.halfPage = static_cast<std::uint16_t>(g.halfPage);
  std::uint64_t pages = ntxTreePageCount(order_.size(), g.maxItems, g.halfPage);
  // The extra page counts the header page. The root's offset is a 32-bit field, so the file's size
  // must fit in it.
  if ((pages + 1) * kNtxPageSize > 0xFFFFFFFFull)
    raise(ErrorKind::Unsupported, "index of " + std::to_string(order_.size()) + " keys would exceed 4 GiB",
          "build index");
  // The header takes offset 0 and tree pages follow it. With 3 tree pages, they sit at 1, 2 and 3
  // times kNtxPageSize, so the root is at 3 times kNtxPageSize.
  h.root = static_cast<std::uint32_t>(pages * kNtxPageSize);  // post-order: the root is the last page

  std::array<std::uint8_t, kNtxPageSize> page{};
  encodeNtxHeader(h, page);
  out.write(page.data(), page.size());
  PageToBytes sink(out);
  NtxSortedEntries entries(keys_, order_);
  if (ntxWriteTree(entries, g, sink) != h.root)
    raise(ErrorKind::InvalidArgument, "tree writer placed the root elsewhere than the header says",
          "build index");
  return h;
}

NtxHeader ntxWriteTemporary(ReplacingWrite& out, const NtxBuild& build, const NtxHeader& header) {
  FileSink sink(out.file());
  NtxHeader written = build.write(sink, header);
  // The buffered tail must reach the file before out.finish completes the temporary.
  sink.finish();
  out.finish();
  return written;
}

}  // namespace plat
