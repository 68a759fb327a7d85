// All of one table's NTX indexes rebuilt, or created, in one pass over its
// records.
//
// Rebuilding a table's indexes one after another (NtxIndex::rebuild, or
// NtxIndex::create for new ones) reads the whole table once per index and
// sorts one index while the processor's other cores wait. Here the table is
// read once for all of them: the pass takes each record's key for every
// index; then each index's keys are sorted and its whole file is written
// under its temporary name, flushed and closed (replacing_write.h) as a
// background task (platform/os/background.h); and at each index's turn, in
// the order given, its finished file is moved into place.
//
// What the caller sees is what the one-by-one builds give:
//   - the same bytes in every file (a rebuild: its own header with the
//     version one up; a creation: version 1), moved into place in the same
//     order, each written whole and flushed before its move;
//   - each index's failure (a file that cannot be opened or read, a damaged
//     header, an expression that does not compile or fails on a record, a
//     full disk, a move refused) raised at that index's turn, with the error
//     its own build raises, after the indexes before it are in place and
//     before anything of the ones after it is; their temporaries are removed;
//   - an index file another process holds (a sharing violation at its open)
//     is left alone, as DBSETINDEX leaves it: nothing raised, nothing written.
// Errors name each index as the operator knows it (NtxIndexJob::shownAs),
// also those the system gives for the temporary it is written under.
//
// Memory: the keys and sort order of the indexes of one pass are held at
// once. Indexes are taken into a pass in the order given while they fit
// within kNtxKeyBudget (one that alone is larger has a pass of its own); each
// pass's indexes have their turns before the next pass reads the table.
//
// The table's current record is where the first key of each index is taken
// (its key format, as the open of an index takes it) and where the table is
// left.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/table/record_source.h"

namespace plat {

struct NtxIndexJob {
  std::string path;  // the index file, with its extension (indexFileOf, table_names.h)
  // A creation writes a new file of keyText and unique at path, replacing
  // any; otherwise the existing file at path is rebuilt from its own header.
  bool create = false;
  std::string keyText;
  bool unique = false;
  // The file the errors name for this index: the final name of an index
  // built under a staged name (a temporary of its own that takes the final
  // name later); "" for path itself.
  std::string shownAs;
};

inline constexpr std::size_t kNtxKeyBudget = std::size_t{192} << 20;

// Rebuilds or creates the indexes `jobs` over `table`. `turn`, when given, is
// called with each job's position in `jobs` when its turn comes, before its
// file is moved into place or its failure raised; the first pass reads the
// table before job 0's turn.
void rebuildNtxIndexes(RecordSource& table, const std::vector<NtxIndexJob>& jobs,
                       const std::function<void(std::size_t)>& turn = {});

}  // namespace plat
