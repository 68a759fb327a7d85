// The run's dispatch table: a table's file name and field count decide
// whether it still has an old layout and which migration converts it.
//
//   test on the name        counts converted      memo backed up  migration
//   equals KD.DBF           52, 57                yes             52: NAPRAVIKD then NAPRAVIKGRUPA;
//                                                                 57: NAPRAVIKDLOG
//   equals JEDINICA.DBF     8, 13                 no              NAPRAVIJEDINICU / NAPRAVIJEDINICULOG
//   begins with KONTO       38, 43                no              NAPRAVIKONTO(path, count is 43)
//   equals AGRUPA.DBF       5                     no              NAPRAVIAGRUPA (3 fields: article groups)
//   equals STANICA.DBF      11                    no              NAPRAVISTANICA
//   equals PRINTER.DBF      43                    no              NAPRAVIPRINTER
//   equals RADN.DBF         117, 122              no              NAPRAVIRADN(path, count is 122)
//
// The tests are made in this order and the first name test that matches
// decides. Any other count of a matching name is an already migrated table.
#pragma once

#include <string>
#include <string_view>

namespace dorvest {

enum class Migration {
  Workstations,  // NAPRAVISTANICA
  Printers,      // NAPRAVIPRINTER
  Partners,      // NAPRAVIKD, then NAPRAVIKGRUPA
  PartnersLog,   // NAPRAVIKDLOG
  Units,         // NAPRAVIJEDINICU
  UnitsLog,      // NAPRAVIJEDINICULOG
  Accounts,      // NAPRAVIKONTO(path, false)
  AccountsLog,   // NAPRAVIKONTO(path, true)
  AssetGroups,   // NAPRAVIAGRUPA
  Employees,     // NAPRAVIRADN(path, false)
  EmployeesLog,  // NAPRAVIRADN(path, true)
};

enum class Verdict {
  Convert,          // an old layout: back up, migrate, then pack and reindex
  AlreadyMigrated,  // a name of the seven kinds with a count of no old layout
  ArticleGroups,    // a three-field AGRUPA.DBF: a table of another kind
  NotAKind,         // a name of none of the seven kinds: pack and reindex only
};

struct DispatchDecision {
  Verdict verdict = Verdict::NotAKind;
  Migration migration = Migration::Workstations;  // meaningful for Convert only
  bool backupMemo = false;                        // KD.DBF: its .dbt memo file is backed up too
};

// fileName as the path split gives it (upper-cased).
DispatchDecision dispatchFor(std::string_view fileName, int fieldCount);

// The log text for a table that is left alone: " je vec prebana." or the
// article-group line, after "Baza " + path. Empty for Convert and NotAKind.
std::string leftAloneLogText(Verdict verdict, std::string_view path);

// The progress bar's value as row n of a run begins: the integer part of
// n / starting row count * 100.
int progressPercent(int row, int startingRowCount);

}  // namespace dorvest
