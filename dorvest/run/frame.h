// The migration frame: the one pattern every table migration follows, and the
// three ways it carries records from the old table to the new layout.
//
// Invariants (what lies at the table's path at every instant):
//   1. The path holds the complete old table with its memo file until one
//      replacing move puts the complete new table there; nothing in between.
//      The new table is built under a temporary name beside it (staged_files.h)
//      and carried from the old table under its own name, which is never
//      written.
//   2. Before that move: the new memo file and the index files built with the
//      table take their names first (beside the old table they are harmless,
//      and a later run rebuilds them with the table), and the pending-work note
//      (pending_work.h) is written, so that a run that stops after the move is
//      finished by the next one.
//   3. After it: the old memo file is erased (partners) or set aside as
//      OLD_KON.DBT when that name is free (charts of accounts).
//   4. A failure before the move (a value that does not fit, a damaged memo
//      block, a full disk) leaves the old table exactly as it was and removes
//      what was staged; the error goes on to the error handler.
//   5. A working-copy name already taken (left by an interrupted run of an
//      earlier version) leaves the table alone, as a failed rename did: for
//      partners also when the table has a memo file and OLD_KD.DBT is taken.
//   6. Memo texts come only from the table's own memo file.
#pragma once

#include <functional>
#include <string>

#include "dorvest/run/staged_files.h"
#include "platform/base/value.h"
#include "platform/table/field.h"

namespace dorvest {

// Record image: the current record's values by position, 1 .. FCOUNT().
plat::Array RECREAD();
// Writes value i into field i of the current record, i = 1 .. image size.
void RECWRITE(const plat::Array& image);

enum class CarryMethod {
  Positional,      // old field i into new field i (RECREAD / RECWRITE)
  AppendByName,    // the engine's append-from of the working copy
  PerFieldByName,  // each old field into the new field of its name, record by record
};

enum class MemoRule {
  None,      // the kind has no memo file
  Moves,     // partners: the old memo file goes with the old table
  SetAside,  // charts of accounts: kept as OLD_KON.DBT when that name is free
};

// One kind of migration, as data.
struct KindSpec {
  // Names an interrupted run of an earlier version may have left; a table is
  // not migrated while they are taken (invariant 5).
  const char* workingCopy = "";           // "OLD_STAN.DBF"
  const char* memoWorkingCopy = nullptr;  // "OLD_KD.DBT", "OLD_KON.DBT"; nullptr when none
  MemoRule memoRule = MemoRule::None;
  const plat::Layout* layout = nullptr;
  CarryMethod method = CarryMethod::AppendByName;
  // The new table's work area while records are carried: "1" for workstations
  // and printers, "2" for the others.
  const char* newTableArea = "2";
  const char* countText = "Kopirano zapisa:";
  // Partners: old field 49 named TIP_1 and 40 wide goes into NAZIV1.
  bool nameFieldRepair = false;
  // Applied to every record of the new table after carrying (workstations, printers).
  std::function<void()> correctRecord;
  // Run after the count line with the new table's area current (partner
  // indexes): builds its files under names staged beside their final ones.
  std::function<void(const std::string& folder, StagedFiles& staged)> afterCount;
  // The plain partners: the partner-group table follows (the run makes it).
  bool partnerGroups = false;
};

enum class MigrationOutcome {
  Migrated,      // the path holds the new layout with every live record; the
                 // pending-work note beside it waits for the run's last steps
  TableMissing,  // no ordinary file at the path: the operator was told, nothing changed
  NotMoved,      // a working-copy name is taken: the table was left as it was
};

MigrationOutcome runMigrationFrame(const std::string& path, const KindSpec& kind);

// Splits the table's path into the module state's CDBF and CPATH and returns
// the folder its new files go in. A path without a backslash names a file of
// the current directory: the folder is then ".", never the folder of an
// earlier table, and CDBF and CPATH keep their values.
std::string noteTablePath(const std::string& path);

// Whether any file is at path, hidden and system files included (folders not):
// what must not be replaced or read by mistake, as opposed to FILE's
// ordinary files that the run takes for tables.
bool anyFileAt(const std::string& path);

// The log line of a failed move: "Ne mogu preimenovati " + from + " u " + to.
std::string renameFailureText(const std::string& from, const std::string& to);

}  // namespace dorvest
