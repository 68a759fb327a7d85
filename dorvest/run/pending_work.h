// What is left to do for a table once its new layout has taken its path, kept
// in a note beside the table so that a run that stops in between is finished
// by the next one.
//
// The note is written (whole, under a temporary name, then moved into place)
// before the table's new layout takes its path, and erased once the table's
// last step is done. A later run that finds a note beside a table already in
// its new layout does what the note lists, then packs and reindexes the table
// as its own options say. A note beside a table still in an old layout is left
// from a run that stopped before the switch: the migration runs again and
// writes it anew.
//
// Note file: the table's folder, "~PND~" + the table's file name + ".TXT",
// e.g. D:\DATA\~PND~KD.DBF.TXT (no table or index mask matches it).
// Text, one step a line, each "key<TAB>value" or "key":
//   erase<TAB><path>             the old memo file, erased
//   aside<TAB><path><TAB><path>  the old memo file moved to the second name
//                                when that name is free, else left as it is
//   kgrupa                       the partner-group table is still to be made
#pragma once

#include <optional>
#include <string>

namespace dorvest {

struct PendingWork {
  std::string memoToErase;
  std::string memoToSetAside;
  std::string memoAsideName;
  bool partnerGroups = false;
};

std::string pendingNotePathOf(const std::string& tablePath);

// Raises when the note cannot be written: the table must not switch then.
void writePendingWork(const std::string& tablePath, const PendingWork& work);
// nullopt when there is no note (or it cannot be read as one).
std::optional<PendingWork> readPendingWork(const std::string& tablePath);
void clearPendingWork(const std::string& tablePath);

// The old memo file's step; both forms may be repeated without harm.
void finishOldMemo(const PendingWork& work);

}  // namespace dorvest
