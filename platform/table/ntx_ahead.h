// Index files built ahead of their turn.
//
// A run that rebuilds every index of a table one after another, the table
// opened anew for each (or that creates several indexes of one table in a
// row), would read the whole table once per index and sort one index while
// the processor's other cores wait. Built ahead, the table is read once for
// all of them: one pass takes each record's key for every index, and then each
// index's keys are sorted and its whole file is written under its temporary
// name, flushed and closed (replacing_write.h) on a thread of its own, while
// the caller goes on.
//
// When an index's turn comes, its rebuild or creation (ntx_index.h) takes the
// finished file and only moves it into place: when, and only when, the file
// was built from what the rebuild itself would build it from, namely the same
// index header (for a creation: the same key expression and uniqueness), the
// same format of the first key, and a table of the same content stamp
// (RecordSource::contentStamp). The bytes are then exactly the ones the
// rebuild would write. Anything else, and every failure ahead (a header that
// cannot be read, an expression that does not compile or fails on a record, a
// full disk), leaves the index to be built at its turn as before, which then
// meets the same failure itself and reports it where the one-by-one rebuild
// does.
//
// Files built ahead and never taken are removed when the NtxAhead that made
// them ends, after its threads have ended. A process stopped before that
// leaves temporaries (~TMP~ names), which the run removes on its next start.
//
// Memory: the keys of all the indexes built ahead are held at once; indexes
// are taken in the order given while their keys and sort order fit within
// kKeyBudget, and the rest are built at their turn.
//
// Threads: NtxAhead and the take functions belong to the engine's thread; only
// the sorting and writing run elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/table/ntx_format.h"
#include "platform/table/ntx_key.h"
#include "platform/table/record_source.h"
#include "platform/table/replacing_write.h"

namespace plat {

class NtxAhead {
 public:
  static constexpr std::size_t kKeyBudget = std::size_t{192} << 20;

  struct Creation {
    std::string path;  // with its extension (ntxFileName)
    std::string keyText;
    bool unique = false;
  };

  NtxAhead();
  NtxAhead(NtxAhead&&) noexcept;
  NtxAhead& operator=(NtxAhead&&) noexcept;
  ~NtxAhead();  // waits for its threads; removes the files nobody took

  // Rebuilds of the existing index files `paths` over `table`, from the
  // table's current record (which the pass restores). Never throws for a
  // file or record: what cannot be built ahead is left out.
  static NtxAhead rebuilds(RecordSource& table, const std::vector<std::string>& paths);
  // Creations of new index files over `table`.
  static NtxAhead creations(RecordSource& table, const std::vector<Creation>& wanted);

  // How many of its files a rebuild or creation has taken so far.
  std::size_t takenCount() const;

  struct Entry;

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
};

// A finished file built ahead: the temporary, flushed and closed, and the
// header as written into it.
struct NtxBuiltAhead {
  std::unique_ptr<ReplacingWrite> file;
  NtxHeader header;
};

// The file built ahead for the rebuild of the index at `path` whose header is
// `current`, keys of `format`, over `table`; nothing when there is none, or
// when it was built from anything else.
std::optional<NtxBuiltAhead> takeNtxRebuiltAhead(const std::string& path, const NtxHeader& current,
                                                 const NtxKeyFormat& format, const RecordSource& table);
// The same for a creation of `path` with `keyText` and `unique`.
std::optional<NtxBuiltAhead> takeNtxCreatedAhead(const std::string& path, const std::string& keyText, bool unique,
                                                 const NtxKeyFormat& format, const RecordSource& table);

}  // namespace plat
