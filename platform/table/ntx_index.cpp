/*
 * Opens, creates and rebuilds NTX index files for a table. open reads and checks only the header
 * page, compiles the stored expression against the table and evaluates it once to fix the key
 * format. create and rebuild build every key through NtxBuild, write the whole new file through
 * ReplacingWrite, and only then move it over the path and reopen it. An NtxIndex keeps the open
 * handle, path, header, compiled expression and key format together, and rebuild changes the
 * header and format only after the move has succeeded.
 */
#include "platform/table/ntx_index.h"

#include <array>
#include <vector>

#include "platform/base/error.h"
#include "platform/table/ntx_rebuild.h"
#include "platform/table/replacing_write.h"

namespace plat {

NtxHeader readNtxHeader(const File& f, const std::string& path) {
  std::array<std::uint8_t, kNtxPageSize> page{};
  std::uint64_t size = f.size();
  // The header fills the whole first page, so any short read is reported as corruption rather than
  // decoded as a partial header.
  std::size_t got = f.readAt(0, page.data(), page.size());
  if (got < page.size())
    raiseCorrupt(path, got, "file of " + std::to_string(size) + " bytes is too short for an NTX header",
                 "read index header");
  return decodeNtxHeader(page, size, path);
}

namespace {

// The expression is evaluated on the table's current record, so that one record decides the key
// type and size that every later key must fit.
NtxKeyFormat firstKeyFormat(RecordSource& table, const KeyExpression& expr) {
  return ntxKeyFormatOf(expr.evaluate(table), expr.file(), expr.text());
}

File openIndexFile(const std::string& path) { return File::open(path, FileAccess::ReadWrite, FileShare::Exclusive); }

}  // namespace

// Paths of different lengths never match. Only ASCII a to z are folded to upper case and '/' to
// backslash, so "c:/x.ntx" equals "C:\X.NTX", but no '.' or repeated separators are normalised.
bool sameIndexPath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x == '/') x = '\\';
    if (y == '/') y = '\\';
    if (x != y) return false;
  }
  return true;
}

NtxIndex::NtxIndex(File file, std::string path, NtxHeader header, KeyExpression expr, NtxKeyFormat format)
    : file_(std::move(file)),
      path_(std::move(path)),
      header_(std::move(header)),
      expr_(std::move(expr)),
      format_(format) {}

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, RecordSource& table) {
  File f = File::open(path, FileAccess::ReadWrite, FileShare::Exclusive);
  NtxHeader h = readNtxHeader(f, path);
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
  // The header returned by ntxWriteTemporary replaces h, so the index keeps that one rather than
  // only the fields set here.
  h = ntxWriteTemporary(out, build, h);
  out.replace();
  File f = openIndexFile(path);
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(f), path, std::move(h), std::move(expr), format));
}

void NtxIndex::rebuild(RecordSource& table) {
  NtxKeyFormat format = firstKeyFormat(table, expr_);
  NtxBuild build(table, expr_, format, header_.unique);
  NtxHeader h = header_;
  // Each rebuild counts the version up by one; the cast keeps it in 16 bits.
  h.version = static_cast<std::uint16_t>(header_.version + 1);
  ReplacingWrite out(path_);
  h = ntxWriteTemporary(out, build, h);
  file_.close();  // the system replaces no open file
  // If the move fails, the old file is reopened so the object still holds a handle, and the move's
  // exception is rethrown even when that reopen fails too.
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
  // The header and format change only after the new file is open, so a failure anywhere earlier
  // leaves the object describing the old index.
  file_ = openIndexFile(path_);
  header_ = std::move(h);
  format_ = format;
}

}  // namespace plat
