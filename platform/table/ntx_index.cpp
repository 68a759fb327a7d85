#include "platform/table/ntx_index.h"

#include <array>
#include <vector>

#include "platform/base/error.h"
#include "platform/table/ntx_rebuild.h"
#include "platform/table/replacing_write.h"

namespace plat {

namespace {

// Sequential writes into a new file through a 1 MiB buffer: a file of many
// pages still reaches the disk in a few large writes.
class FileSink : public ByteSink {
 public:
  explicit FileSink(File& f) : f_(f) { buf_.reserve(kBuffer); }

  void write(const std::uint8_t* data, std::size_t size) override {
    buf_.insert(buf_.end(), data, data + size);
    if (buf_.size() >= kBuffer) flush();
  }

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

NtxHeader readHeader(const File& f, const std::string& path) {
  std::array<std::uint8_t, kNtxPageSize> page{};
  std::uint64_t size = f.size();
  std::size_t got = f.readAt(0, page.data(), page.size());
  if (got < page.size())
    raiseCorrupt(path, got, "file of " + std::to_string(size) + " bytes is too short for an NTX header",
                 "read index header");
  return decodeNtxHeader(page, size, path);
}

NtxKeyFormat firstKeyFormat(RecordSource& table, const KeyExpression& expr) {
  return ntxKeyFormatOf(expr.evaluate(table), expr.file(), expr.text());
}

File openIndexFile(const std::string& path) { return File::open(path, FileAccess::ReadWrite, FileShare::Exclusive); }

// The whole file of `build` under the temporary name beside `path`, flushed
// and closed, so that only a complete index is ever moved onto the path.
NtxHeader writeTemporary(ReplacingWrite& out, const NtxBuild& build, const NtxHeader& header) {
  FileSink sink(out.file());
  NtxHeader written = build.write(sink, header);
  sink.finish();
  out.finish();
  return written;
}

}  // namespace

std::string ntxFileName(const std::string& file) {
  std::size_t slash = file.find_last_of("\\/:");
  std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + ".ntx";
  return file;
}

NtxIndex::NtxIndex(File file, std::string path, NtxHeader header, KeyExpression expr, NtxKeyFormat format)
    : file_(std::move(file)),
      path_(std::move(path)),
      header_(std::move(header)),
      expr_(std::move(expr)),
      format_(format) {}

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, RecordSource& table) {
  File f = File::open(path, FileAccess::ReadWrite, FileShare::Exclusive);
  NtxHeader h = readHeader(f, path);
  KeyExpression expr = KeyExpression::compile(h.expression, table, path);
  NtxKeyFormat format = firstKeyFormat(table, expr);
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(f), path, std::move(h), std::move(expr), format));
}

std::unique_ptr<NtxIndex> NtxIndex::create(const std::string& path, const std::string& keyText, bool unique,
                                           RecordSource& table) {
  if (keyText.size() > kMaxKeyExpressionBytes)
    raise(ErrorKind::InvalidArgument,
          "key expression of " + std::to_string(keyText.size()) + " bytes does not fit the index header",
          "create index", path);
  KeyExpression expr = KeyExpression::compile(keyText, table, path);
  NtxKeyFormat format = firstKeyFormat(table, expr);
  NtxBuild build(table, expr, format, unique);

  NtxHeader h;
  h.version = 1;
  h.expression = keyText;
  h.unique = unique;
  ReplacingWrite out(path);
  h = writeTemporary(out, build, h);
  out.replace();
  File f = openIndexFile(path);
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(f), path, std::move(h), std::move(expr), format));
}

void NtxIndex::rebuild(RecordSource& table) {
  NtxKeyFormat format = firstKeyFormat(table, expr_);
  NtxBuild build(table, expr_, format, header_.unique);
  NtxHeader h = header_;
  h.version = static_cast<std::uint16_t>(header_.version + 1);
  ReplacingWrite out(path_);
  h = writeTemporary(out, build, h);
  file_.close();  // the system replaces no open file
  try {
    out.replace();
  } catch (...) {
    try {
      file_ = openIndexFile(path_);  // the old index is still at the path
    } catch (...) {
      // The failed move is the error to report.
    }
    throw;
  }
  file_ = openIndexFile(path_);
  header_ = std::move(h);
  format_ = format;
}

}  // namespace plat
