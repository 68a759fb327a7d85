// An NTX index open on a work area's table.
//
// The file is held open, exclusively and for reading and writing, for as long
// as the index is open, so no other process can change it under us. Opening
// reads only the header page (the tree is rewritten whole by a rebuild and
// never read), checks it, compiles the stored key expression against the table
// and evaluates it once on the current record, so that an expression the table
// cannot serve fails at open.
//
// Creating and rebuilding never write into the index file itself: every key is
// evaluated and sorted first, then the whole new file is written under the
// temporary name beside it, flushed, and moved over the index in one step
// (replacing_write.h), and the index is open on the new file afterwards. A
// failure at any point, or a stop of the process, leaves the old file at the
// path as it was; a failure also removes the temporary. A table's indexes are
// rebuilt together, in one pass over its records, by ntx_table_indexes.h.
#pragma once

#include <memory>
#include <string>

#include "platform/os/file.h"
#include "platform/table/keyexpr.h"
#include "platform/table/ntx_format.h"
#include "platform/table/ntx_key.h"
#include "platform/table/record_source.h"

namespace plat {

class NtxIndex : public OpenIndex {
 public:
  // Opens an existing index file. A sharing violation comes out as the
  // OsError of the open (isSharingViolation()), for the caller to treat softly.
  static std::unique_ptr<NtxIndex> open(const std::string& path, RecordSource& table);

  // Creates (replacing) `path` with key `keyText` over every record of `table`.
  static std::unique_ptr<NtxIndex> create(const std::string& path, const std::string& keyText, bool unique,
                                          RecordSource& table);

  const std::string& path() const override { return path_; }
  void rebuild(RecordSource& table) override;

  const NtxHeader& header() const { return header_; }
  const NtxKeyFormat& keyFormat() const { return format_; }

 private:
  NtxIndex(File file, std::string path, NtxHeader header, KeyExpression expr, NtxKeyFormat format);

  File file_;
  std::string path_;
  NtxHeader header_;
  KeyExpression expr_;
  NtxKeyFormat format_;
};

// The header of the index file `f` opened at `path`, checked: Corruption when
// the file is too short for it or its fields are not an NTX header's.
NtxHeader readNtxHeader(const File& f, const std::string& path);

// True when the two paths name one file as the engine compares index paths:
// ASCII letters without regard to case, '/' and backslash alike.
bool sameIndexPath(const std::string& a, const std::string& b);

}  // namespace plat
