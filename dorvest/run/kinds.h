// The nine table migrations and the partner-group table. Each migration is the
// one frame (frame.h) run with its kind's data:
//
//   migration           working copy  memo            layout   carried by     area  count text
//   NAPRAVISTANICA      OLD_STAN.DBF  -               17       append/name    "1"   "Kopirano zapisa "
//   NAPRAVIPRINTER      OLD_PRIN.DBF  -               65       append/name    "1"   "Kopirano zapisa "
//   NAPRAVIKD           OLD_KD.DBF    erased          68       position       "2"   "Kopirano zapisa:"
//   NAPRAVIKDLOG        OLD_KD.DBF    erased          73       field by name  "2"   "Kopirano zapisa:"
//   NAPRAVIJEDINICU     OLD_JED.DBF   -               26       position       "2"   "Kopirano zapisa:"
//   NAPRAVIJEDINICULOG  OLD_JED.DBF   -               31       append/name    "2"   "Kopirano zapisa:"
//   NAPRAVIKONTO        OLD_KON.DBF   OLD_KON.DBT     44/49    append/name    "2"   "Kopirano zapisa:"
//   NAPRAVIAGRUPA       OLD_AGR.DBF   -               12       position       "2"   "Kopirano zapisa:"
//   NAPRAVIRADN         OLD_RADN.DBF  -               133/138  append/name    "2"   "Kopirano zapisa:"
//
// The working copy is the name that, when taken, leaves the table alone (a
// file left by an interrupted run of an earlier version); "area" is the new
// table's work area while records are carried.
//
// Workstations then get PORT4..PORT9 = 1 and printers their codes
// (core/printer_fix.h); partners repair a misplaced name field while carrying;
// the plain partner migration builds the indexes KD_PB and KD_VB.
//
// Each takes the table's full path as the table list row holds it, sets the
// run's CDBF and CPATH from it and leaves every work area closed. The result
// tells the run whether the table was migrated; a table left alone must not
// be packed or reindexed as if it had been.
#pragma once

#include <string>
#include <vector>

#include "dorvest/core/dispatch.h"
#include "dorvest/run/frame.h"

namespace dorvest {

MigrationOutcome NAPRAVISTANICA(const std::string& path);
MigrationOutcome NAPRAVIPRINTER(const std::string& path);
MigrationOutcome NAPRAVIKD(const std::string& path);
MigrationOutcome NAPRAVIKDLOG(const std::string& path);
MigrationOutcome NAPRAVIJEDINICU(const std::string& path);
MigrationOutcome NAPRAVIJEDINICULOG(const std::string& path);
MigrationOutcome NAPRAVIKONTO(const std::string& path, bool withLogTail);
MigrationOutcome NAPRAVIAGRUPA(const std::string& path);
MigrationOutcome NAPRAVIRADN(const std::string& path, bool withLogTail);

// The empty partner-group table KGRUPA.DBF with its index KGRUPA beside a
// partner table; an existing KGRUPA.DBF is left alone with a message that
// waits for the operator.
void NAPRAVIKGRUPA(const std::string& path);

// The kind data of a migration of the dispatch table.
const KindSpec& kindFor(Migration migration);

// The migration of the dispatch table for a table of that kind.
MigrationOutcome runMigration(Migration migration, const std::string& path);

}  // namespace dorvest
