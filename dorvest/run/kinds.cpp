/*
 * Describes each migration kind as a KindSpec and maps each public migration call to its spec,
 * which runMigrationFrame then runs. The correction hooks and the partner index builder are handed
 * to the frame, which calls them while the new table is current. They read and write the current
 * record or table through FIELDPOS, FIELDGET and FIELDPUT.
 */
#include "dorvest/run/kinds.h"

#include "dorvest/core/layouts.h"
#include "dorvest/core/path_split.h"
#include "dorvest/core/printer_fix.h"
#include "platform/base/error.h"
#include "platform/table/ntx_table_indexes.h"
#include "platform/table/table_names.h"
#include "platform/table/workareas.h"

namespace dorvest {
namespace {

// A field the new layout lacks raises UndefinedName instead of being skipped. The writes go to the
// current record in list order.
void applyWrites(const std::vector<FieldWrite>& writes) {
  for (const FieldWrite& w : writes) {
    const int pos = plat::FIELDPOS(w.field);
    if (pos == 0) plat::raise(plat::ErrorKind::UndefinedName, "no field " + w.field, "FIELDPUT");
    plat::FIELDPUT(pos, w.value);
  }
}

// Unlike applyWrites, a missing field or a non-character value gives an empty string, so the
// printer correction still runs.
std::string textField(const char* name) {
  const int pos = plat::FIELDPOS(name);
  if (pos == 0) return std::string();
  plat::Value v = plat::FIELDGET(pos);
  return v.isChr() ? v.chr() : std::string();
}

void correctWorkstation() { applyWrites(workstationCorrection()); }

void correctPrinter() {
  applyWrites(printerCorrection({textField("STAMPAC"), textField("NAZIV"), textField("TIP_KOD")}));
}

struct CreatedIndex {
  const char* name;  // without extension, beside the table
  const char* keyField;
};
constexpr CreatedIndex kPartnerIndexes[] = {{"KD_PB", "POR_BR"}, {"KD_VB", "VAN_BR"}};

// The plain partner table gets its tax-number and foreign-number indexes,
// built on the filled table, under the code page it was opened with; they
// take their names with the table.
void buildPartnerIndexes(const std::string& folder, StagedFiles& staged) {
  std::vector<plat::NtxIndexJob> jobs;
  for (const CreatedIndex& index : kPartnerIndexes) {
    // Each job gets both the staged name it writes to and the final name. The staged file takes
    // its final name along with the table.
    const std::string name = plat::indexFileOf(inFolder(folder, index.name));
    jobs.push_back({staged.stage(name), true, index.keyField, false, name});
  }
  // Both in one pass over the new table (ntx_table_indexes.h).
  plat::rebuildNtxIndexes(plat::currentTable(), jobs);
}

// Fields not set here keep the KindSpec defaults: no memo, area "2", count text "Kopirano zapisa:"
// and no hooks. Only the layout's address is kept, so the layout must outlive the spec.
KindSpec makeKind(const char* workingCopy, const plat::Layout& layout, CarryMethod method) {
  KindSpec k;
  k.workingCopy = workingCopy;
  k.layout = &layout;
  k.method = method;
  return k;
}

KindSpec workstations() {
  KindSpec k = makeKind("OLD_STAN.DBF", workstationLayout(), CarryMethod::AppendByName);
  k.newTableArea = "1";
  k.countText = "Kopirano zapisa ";
  k.correctRecord = correctWorkstation;
  return k;
}

KindSpec printers() {
  KindSpec k = makeKind("OLD_PRIN.DBF", printerLayout(), CarryMethod::AppendByName);
  k.newTableArea = "1";
  k.countText = "Kopirano zapisa ";
  k.correctRecord = correctPrinter;
  return k;
}

// The log variant carries field by field by name, and the plain one carries by position. Only the
// plain partner migration builds the KD_PB and KD_VB indexes and asks for the partner-group table.
KindSpec partners(bool withLogTail) {
  KindSpec k = makeKind("OLD_KD.DBF", partnerLayout(withLogTail),
                        withLogTail ? CarryMethod::PerFieldByName : CarryMethod::Positional);
  k.memoWorkingCopy = "OLD_KD.DBT";
  k.memoRule = MemoRule::Moves;
  k.nameFieldRepair = true;
  if (!withLogTail) {
    k.afterCount = buildPartnerIndexes;
    k.partnerGroups = true;
  }
  return k;
}

// withLogTail only selects the layout. Both variants set the memo file aside as OLD_KON.DBT.
KindSpec accounts(bool withLogTail) {
  KindSpec k = makeKind("OLD_KON.DBF", accountsLayout(withLogTail), CarryMethod::AppendByName);
  k.memoWorkingCopy = "OLD_KON.DBT";
  k.memoRule = MemoRule::SetAside;
  return k;
}

}  // namespace

const KindSpec& kindFor(Migration migration) {
  // The array is built once, on the first call, and is indexed by the enumeration's value. Every
  // Migration value therefore needs an entry at its own position. For example, Migration::Accounts
  // takes the seventh entry, accounts(false).
  static const KindSpec kinds[] = {
      workstations(),
      printers(),
      partners(false),
      partners(true),
      makeKind("OLD_JED.DBF", unitsLayout(false), CarryMethod::Positional),
      makeKind("OLD_JED.DBF", unitsLayout(true), CarryMethod::AppendByName),
      accounts(false),
      accounts(true),
      makeKind("OLD_AGR.DBF", assetGroupsLayout(), CarryMethod::Positional),
      makeKind("OLD_RADN.DBF", employeesLayout(false), CarryMethod::AppendByName),
      makeKind("OLD_RADN.DBF", employeesLayout(true), CarryMethod::AppendByName),
  };
  // The order above is the order of the Migration enumeration.
  return kinds[static_cast<int>(migration)];
}

MigrationOutcome runMigration(Migration migration, const std::string& path) {
  return runMigrationFrame(path, kindFor(migration));
}

MigrationOutcome NAPRAVISTANICA(const std::string& path) {
  return runMigration(Migration::Workstations, path);
}
MigrationOutcome NAPRAVIPRINTER(const std::string& path) { return runMigration(Migration::Printers, path); }
MigrationOutcome NAPRAVIKD(const std::string& path) { return runMigration(Migration::Partners, path); }
MigrationOutcome NAPRAVIKDLOG(const std::string& path) { return runMigration(Migration::PartnersLog, path); }
MigrationOutcome NAPRAVIJEDINICU(const std::string& path) { return runMigration(Migration::Units, path); }
MigrationOutcome NAPRAVIJEDINICULOG(const std::string& path) {
  return runMigration(Migration::UnitsLog, path);
}
// The flag picks between two adjacent entries of kindFor's table. NAPRAVIRADN below does the same
// for the employee tables.
MigrationOutcome NAPRAVIKONTO(const std::string& path, bool withLogTail) {
  return runMigration(withLogTail ? Migration::AccountsLog : Migration::Accounts, path);
}
MigrationOutcome NAPRAVIAGRUPA(const std::string& path) { return runMigration(Migration::AssetGroups, path); }
MigrationOutcome NAPRAVIRADN(const std::string& path, bool withLogTail) {
  return runMigration(withLogTail ? Migration::EmployeesLog : Migration::Employees, path);
}

}  // namespace dorvest
