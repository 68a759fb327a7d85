// One full build of an NTX file from a table: every record's key evaluated
// once into a flat buffer, sorted once, then the file written front to back
// in a single pass (header, then the tree's pages in file order).
//
// The keys are complete before a byte of the file is written, so a key that
// fails to evaluate leaves the old file as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/table/keyexpr.h"
#include "platform/table/ntx_format.h"
#include "platform/table/ntx_key.h"
#include "platform/table/ntx_sort.h"
#include "platform/table/record_source.h"

namespace plat {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(const std::uint8_t* data, std::size_t size) = 0;
};

// The key of `table`'s current record under `expr`, appended to `keys` as
// record `recNo`'s (what a build evaluates for each record).
void ntxAppendKey(RecordSource& table, const KeyExpression& expr, const NtxKeyFormat& format, NtxKeyTable& keys,
                  std::uint32_t recNo);
// The same into `out` (format.size bytes).
void ntxWriteKey(RecordSource& table, const KeyExpression& expr, const NtxKeyFormat& format, std::uint8_t* out);

class NtxBuild {
 public:
  // Evaluates `expr` on every record of `table` (deleted ones included), in
  // record order, and sorts the keys by the table's code page (character keys)
  // or by bytes. The table's position is restored afterwards.
  NtxBuild(RecordSource& table, const KeyExpression& expr, const NtxKeyFormat& format, bool unique);
  // The same from keys already evaluated (record order, every record): only
  // the sort is left. Sorts by `page` as the table's code page.
  NtxBuild(NtxKeyTable keys, const NtxKeyFormat& format, CodePage page, bool unique);

  // Writes the whole file to `out`. `header` supplies version, expression,
  // unique flag and, when they fit the key size, max items and half page;
  // the rest (signature, root, free list, sizes) is set here. Returns the
  // header as written.
  NtxHeader write(ByteSink& out, NtxHeader header) const;

  std::size_t keyCount() const { return order_.size(); }
  // What the build holds while it sorts and writes: the keys and the order.
  std::size_t memoryBytes() const { return keys_.memoryBytes() + order_.memoryBytes(); }
  std::size_t keyBytes() const { return keys_.count() * keys_.keySize(); }

 private:
  NtxKeyFormat format_;
  NtxKeyTable keys_;
  NtxOrder order_;
};

class ReplacingWrite;

// The whole file of `build` written under `out`'s temporary name, flushed and
// closed, so that only a complete index is ever moved onto the path; the
// header as written.
NtxHeader ntxWriteTemporary(ReplacingWrite& out, const NtxBuild& build, const NtxHeader& header);

}  // namespace plat
