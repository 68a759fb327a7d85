#include "dorvest/run/frame.h"

#include "dorvest/common/log.h"
#include "dorvest/common/open.h"
#include "dorvest/core/cp1250.h"
#include "dorvest/core/module_state.h"
#include "dorvest/core/path_split.h"
#include "dorvest/run/pending_work.h"
#include "platform/base/error.h"
#include "platform/os/directory.h"
#include "platform/os/files.h"
#include "platform/table/table_names.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"

namespace dorvest {
namespace {

using plat::Value;

// Opens a file the frame has just made or moved; it cannot be missing unless
// something outside the tool took it away, and carrying on would work on an
// empty area.
void openOrFail(const std::string& path) {
  if (!OTVORI(path)) plat::raise(plat::ErrorKind::IOError, "the table is no longer there", "OTVORI", path);
}

// Some old partner tables hold the name's second line in field 49, named
// TIP_1 but 40 characters wide; both must hold.
bool hasNameFieldFault(const plat::Layout& old) {
  return old.size() >= 49 && old[48].name == "TIP_1" && old[48].len == 40;
}

// The names a rename to the working copy would have met (invariant 5). True
// when the table may be migrated; otherwise the log says what stood in the way.
bool workingCopyNamesFree(const std::string& path, const std::string& folder, const KindSpec& kind) {
  const std::string workingCopy = plat::workingCopyOf(folder, kind.workingCopy);
  if (anyFileAt(workingCopy)) {
    logLine(renameFailureText(path, workingCopy));
    return false;
  }
  if (kind.memoRule != MemoRule::Moves) return true;
  // A table without a memo file has none to move, and a stale OLD_KD.DBT is
  // then no one's memo file: it is left where it is.
  const std::string memo = plat::memoFileOf(path, "DBT", plat::ExtensionCase::AsGiven);
  const std::string memoCopy = plat::workingCopyOf(folder, kind.memoWorkingCopy);
  if (anyFileAt(memo) && anyFileAt(memoCopy)) {
    logLine(renameFailureText(memo, memoCopy));
    return false;
  }
  return true;
}

// What follows the switch for the old memo file (invariant 3).
PendingWork oldMemoWork(const std::string& path, const std::string& folder, const KindSpec& kind) {
  PendingWork work;
  const std::string memo = plat::memoFileOf(path, "DBT", plat::ExtensionCase::AsGiven);
  if (kind.memoRule == MemoRule::None || !anyFileAt(memo)) return work;
  if (kind.memoRule == MemoRule::Moves) {
    work.memoToErase = memo;
  } else {
    work.memoToSetAside = memo;
    work.memoAsideName = plat::workingCopyOf(folder, kind.memoWorkingCopy);
  }
  return work;
}

void carryPositional(const std::string& oldTable, const std::string& newTable, const KindSpec& kind) {
  plat::DBSELECTAREA("1");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("1");
  openOrFail(oldTable);
  const bool repair = kind.nameFieldRepair && hasNameFieldFault(plat::DBSTRUCT());
  plat::DBSELECTAREA("2");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("2");
  openOrFail(newTable);
  const int naziv1 = repair ? plat::FIELDPOS("NAZIV1") : 0;
  const int tip1 = repair ? plat::FIELDPOS("TIP_1") : 0;

  plat::DBSELECTAREA("1");
  plat::DBGOTOP();
  while (!plat::DBEOF()) {
    plat::DBSELECTAREA("1");
    // Records marked deleted are hidden by the process setting; the test keeps
    // them out even where that setting is off.
    if (!plat::DELETED()) {
      // The engine's record carry stores what RECREAD, DBAPPEND and RECWRITE
      // store, without a value per field.
      const Value name = repair ? plat::FIELDGET(49) : Value();
      plat::DBSELECTAREA("2");
      plat::appendRecordByPosition("1");
      if (repair) {
        plat::FIELDPUT(naziv1, name);
        plat::FIELDPUT(tip1, Value::chr(" "));
      }
    }
    plat::DBSELECTAREA("1");
    plat::DBSKIP(1);
  }
}

void carryPerFieldByName(const std::string& oldTable, const std::string& newTable, const KindSpec& kind) {
  plat::DBSELECTAREA("1");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("1");
  openOrFail(oldTable);
  const plat::Layout old = plat::DBSTRUCT();
  const bool repair = kind.nameFieldRepair && hasNameFieldFault(old);
  plat::DBSELECTAREA("2");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("2");
  openOrFail(newTable);
  // Where each old field goes in the new table, 0 for nowhere: names compared
  // without regard to letter case, found once rather than per record.
  std::vector<int> target(old.size(), 0);
  for (std::size_t i = 0; i < old.size(); ++i)
    target[i] = (repair && i == 48) ? plat::FIELDPOS("NAZIV1") : plat::FIELDPOS(old[i].name);

  plat::DBSELECTAREA("1");
  plat::DBGOTOP();
  while (!plat::DBEOF()) {
    plat::DBSELECTAREA("1");
    if (!plat::DELETED()) {
      // Each mapped old field read, a record appended, each value stored into
      // its new field, in old field order.
      plat::DBSELECTAREA("2");
      plat::appendRecordMapped("1", target);
    }
    plat::DBSELECTAREA("1");
    plat::DBSKIP(1);
  }
}

void carryAppendByName(const std::string& oldTable, const std::string& newTable, const KindSpec& kind) {
  plat::DBSELECTAREA("1");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("2");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA(kind.newTableArea);
  openOrFail(newTable);
  plat::__DBAPP(oldTable);
}

void correctEveryRecord(const KindSpec& kind) {
  plat::DBSELECTAREA(kind.newTableArea);
  plat::DBGOTOP();
  while (!plat::DBEOF()) {
    kind.correctRecord();
    plat::DBSKIP(1);
  }
}

// Steps 6 to 10: the new table and the files built with it, staged.
void buildNewTable(const std::string& path, const std::string& folder, const KindSpec& kind, StagedFiles& staged,
                   const std::string& newTable) {
  plat::DBCREATE(newTable, *kind.layout);
  switch (kind.method) {
    case CarryMethod::Positional:
      carryPositional(path, newTable, kind);
      break;
    case CarryMethod::PerFieldByName:
      carryPerFieldByName(path, newTable, kind);
      break;
    case CarryMethod::AppendByName:
      carryAppendByName(path, newTable, kind);
      break;
  }
  if (kind.correctRecord) correctEveryRecord(kind);
  plat::DBSELECTAREA(kind.newTableArea);
  logLine(kind.countText + std::to_string(plat::RECCOUNT()));
  if (kind.afterCount) kind.afterCount(folder, staged);
  plat::DBCLOSEALL();
}

}  // namespace

plat::Array RECREAD() {
  plat::Array image;
  const int count = plat::FCOUNT();
  image.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) image.push_back(plat::FIELDGET(i));
  return image;
}

void RECWRITE(const plat::Array& image) {
  for (std::size_t i = 0; i < image.size(); ++i) plat::FIELDPUT(static_cast<int>(i) + 1, image[i]);
}

bool anyFileAt(const std::string& path) {
  // The listing takes an entry only when each of its special attributes was
  // asked for: "HS" takes hidden and system files, never a folder.
  return path.find_first_of("*?") == std::string::npos && !plat::DIRECTORY(path, "HS").empty();
}

std::string renameFailureText(const std::string& from, const std::string& to) {
  return "Ne mogu preimenovati " + from + " u " + to;
}

std::string noteTablePath(const std::string& path) {
  auto parts = splitTablePath(path);
  if (!parts) return ".";
  ModuleState& state = moduleState();
  state.CDBF = parts->fileName;
  state.CPATH = parts->folder;
  return parts->folder;
}

MigrationOutcome runMigrationFrame(const std::string& path, const KindSpec& kind) {
  // 1. Existence: the operator is told and nothing else happens.
  if (!plat::FILE(path)) {
    plat::ui::MSGBOX(cp1250("Ne mogu pronaći bazu") + "\r\n" + path, std::string());
    return MigrationOutcome::TableMissing;
  }
  // 2. The run left the table open in area "1"; it is read anew below.
  plat::DBCLOSEALL();

  // 3. The path split; 4. and 5. what an interrupted run may have left.
  const std::string folder = noteTablePath(path);
  if (!workingCopyNamesFree(path, folder, kind)) return MigrationOutcome::NotMoved;

  // The new memo file and the files the kind builds take their names before
  // the table, which goes last: the commit point (invariants 1 and 2).
  StagedFiles memoStage, tableStage;
  StagedFiles staged;
  const std::string newTable = tableStage.stage(path);
  memoStage.stage(plat::memoFileOf(path, "fpt"));
  try {
    buildNewTable(path, folder, kind, staged, newTable);
  } catch (...) {
    // Invariant 4: closed here, the staged files can be erased as they go out
    // of scope, and nothing staged outlives the failure.
    try {
      plat::DBCLOSEALL();
    } catch (const plat::RuntimeError&) {
      // The first error is the one the operator must see.
    }
    throw;
  }
  const PendingWork work = [&] {
    PendingWork w = oldMemoWork(path, folder, kind);
    w.partnerGroups = kind.partnerGroups && !anyFileAt(inFolder(folder, "KGRUPA.DBF"));
    return w;
  }();
  writePendingWork(path, work);
  memoStage.commit();
  staged.commit();
  tableStage.commit();

  finishOldMemo(work);
  return MigrationOutcome::Migrated;
}

}  // namespace dorvest
