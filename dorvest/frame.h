// The migration frame: the one pattern every table migration follows, and the
// three ways it carries records from the old table to the new layout.
//
// Invariants (which copy of the old records exists at each step):
//   1. Before the frame starts, the run has copied the table into the backup
//      tree (or the operator chose to go on without one).
//   2. The new layout is created at the table's path only after the table
//      itself lies under its working-copy name, with its memo file where the
//      kind needs it there. A rename that fails leaves the table under its own
//      name and nothing is created: the table stays exactly as it was.
//   3. Records are carried from the working copy; it is never written.
//   4. The working copy is erased only after every record is carried, the
//      corrections are made and every work area is closed. Any error before
//      that ends the program with the working copy beside the (partly filled)
//      new table.
//   5. A memo working copy is erased only when this migration moved the
//      table's memo file there; "OLD_KON.DBT" is never erased.
//   6. A working copy never reads memo texts from a memo file that is not its
//      table's own: when the table's memo file could not follow it, memo
//      fields are not carried at all.
//
// File states of one migration, in the table's folder:
//   old table (+ memo) -> working copy (+ memo working copy), nothing at the
//   path -> working copy beside the new empty table -> working copy beside the
//   filled and corrected table -> new table alone.
#pragma once

#include <functional>
#include <string>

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
  None,      // the kind has no memo file to move
  Moves,     // partners: the memo file must follow the table; erased at the end
  SetAside,  // charts of accounts: moved when it can be, never erased
};

// One kind of migration, as data.
struct KindSpec {
  const char* workingCopy = "";           // "OLD_STAN.DBF"
  const char* memoWorkingCopy = nullptr;  // "OLD_KD.DBT", "OLD_KON.DBT"; nullptr when none
  MemoRule memoRule = MemoRule::None;
  const plat::Layout* layout = nullptr;
  CarryMethod method = CarryMethod::AppendByName;
  // The new table's work area while records are carried: "1" for workstations
  // and printers (which open it as folder + reopenName), "2" for the others.
  const char* newTableArea = "2";
  const char* reopenName = nullptr;  // "STANICA.DBF"; nullptr: the path as received
  const char* countText = "Kopirano zapisa:";
  // Partners: old field 49 named TIP_1 and 40 wide goes into NAZIV1.
  bool nameFieldRepair = false;
  // Applied to every record of the new table after carrying (workstations, printers).
  std::function<void()> correctRecord;
  // Run after the count line with the new table's area current (partner indexes).
  std::function<void(const std::string& folder)> afterCount;
};

enum class MigrationOutcome {
  Migrated,      // the path holds the new layout with every live record
  TableMissing,  // no ordinary file at the path: the operator was told, nothing changed
  NotMoved,      // the table could not be moved to its working copy: left as it was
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
