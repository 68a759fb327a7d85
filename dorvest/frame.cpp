#include "dorvest/frame.h"

#include "dorvest/core/cp1250.h"
#include "dorvest/core/module_state.h"
#include "dorvest/core/path_split.h"
#include "dorvest/log.h"
#include "dorvest/open.h"
#include "platform/base/error.h"
#include "platform/os/directory.h"
#include "platform/os/files.h"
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

bool renamed(const std::string& from, const std::string& to) { return plat::FRENAME(from, to) == 0; }

struct Moved {
  bool table = false;
  bool memo = false;         // the table's memo file now lies under the memo working copy
  bool foreignMemo = false;  // the working copy's memo name holds a file not its own
};

// Step 4 of the frame with the rules of invariants 2, 5 and 6.
Moved moveToWorkingCopy(const std::string& path, const std::string& folder, const KindSpec& kind) {
  Moved moved;
  const std::string workingCopy = inFolder(folder, kind.workingCopy);
  if (!renamed(path, workingCopy)) {
    logLine(renameFailureText(path, workingCopy));
    return moved;
  }
  moved.table = true;
  if (kind.memoRule == MemoRule::None) return moved;

  const std::string memo = memoPathOf(path, "DBT");
  const std::string memoCopy = inFolder(folder, kind.memoWorkingCopy);
  const bool hasMemo = anyFileAt(memo);
  if (hasMemo) moved.memo = renamed(memo, memoCopy);
  if (moved.memo) return moved;
  const bool memoCopyTaken = anyFileAt(memoCopy);
  if (!hasMemo && !memoCopyTaken) return moved;  // no memo file to move, none in the way

  // A chart of accounts goes on when the memo working copy's name is taken
  // (by an earlier chart of accounts of the folder, or an earlier run): its
  // own memo file keeps its name, and no memo text is carried.
  if (kind.memoRule == MemoRule::SetAside && memoCopyTaken) {
    moved.foreignMemo = true;
    return moved;
  }
  // Otherwise the working copy would open a memo file that is not its own, or
  // none: put the table back under its own name and leave it alone.
  logLine(renameFailureText(hasMemo ? memo : path, memoCopy));
  if (!renamed(workingCopy, path)) logLine(renameFailureText(workingCopy, path));
  moved.table = false;
  return moved;
}

void carryPositional(const std::string& path, const std::string& workingCopy, const KindSpec& kind) {
  plat::DBSELECTAREA("1");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("1");
  openOrFail(workingCopy);
  const bool repair = kind.nameFieldRepair && hasNameFieldFault(plat::DBSTRUCT());
  plat::DBSELECTAREA("2");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("2");
  openOrFail(path);
  const int naziv1 = repair ? plat::FIELDPOS("NAZIV1") : 0;
  const int tip1 = repair ? plat::FIELDPOS("TIP_1") : 0;

  plat::DBSELECTAREA("1");
  plat::DBGOTOP();
  while (!plat::DBEOF()) {
    plat::DBSELECTAREA("1");
    // Records marked deleted are hidden by the process setting; the test keeps
    // them out even where that setting is off.
    if (!plat::DELETED()) {
      plat::Array image = RECREAD();
      plat::DBSELECTAREA("2");
      plat::DBAPPEND();
      RECWRITE(image);
      if (repair) {
        plat::FIELDPUT(naziv1, image[48]);
        plat::FIELDPUT(tip1, Value::chr(" "));
      }
    }
    plat::DBSELECTAREA("1");
    plat::DBSKIP(1);
  }
}

void carryPerFieldByName(const std::string& path, const std::string& workingCopy, const KindSpec& kind,
                         bool skipMemoFields) {
  plat::DBSELECTAREA("1");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("1");
  openOrFail(workingCopy);
  const plat::Layout old = plat::DBSTRUCT();
  const bool repair = kind.nameFieldRepair && hasNameFieldFault(old);
  plat::DBSELECTAREA("2");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("2");
  openOrFail(path);
  // Where each old field goes in the new table, 0 for nowhere: names compared
  // without regard to letter case, found once rather than per record.
  std::vector<int> target(old.size(), 0);
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (skipMemoFields && old[i].type == 'M') continue;
    target[i] = (repair && i == 48) ? plat::FIELDPOS("NAZIV1") : plat::FIELDPOS(old[i].name);
  }

  plat::DBSELECTAREA("1");
  plat::DBGOTOP();
  while (!plat::DBEOF()) {
    plat::DBSELECTAREA("1");
    if (!plat::DELETED()) {
      std::vector<Value> values;
      values.reserve(old.size());
      for (std::size_t i = 0; i < old.size(); ++i)
        values.push_back(target[i] != 0 ? plat::FIELDGET(static_cast<int>(i) + 1) : Value());
      plat::DBSELECTAREA("2");
      plat::DBAPPEND();
      for (std::size_t i = 0; i < old.size(); ++i)
        if (target[i] != 0) plat::FIELDPUT(target[i], values[i]);
    }
    plat::DBSELECTAREA("1");
    plat::DBSKIP(1);
  }
}

void carryAppendByName(const std::string& path, const std::string& folder, const std::string& workingCopy,
                       const KindSpec& kind) {
  if (kind.reopenName != nullptr) {
    plat::DBSELECTAREA("1");
    openOrFail(inFolder(folder, kind.reopenName));
  } else {
    plat::DBSELECTAREA("1");
    plat::DBCLOSEAREA();
    plat::DBSELECTAREA("2");
    plat::DBCLOSEAREA();
    plat::DBSELECTAREA("2");
    openOrFail(path);
  }
  plat::__DBAPP(workingCopy);
}

void correctEveryRecord(const KindSpec& kind) {
  plat::DBSELECTAREA(kind.newTableArea);
  plat::DBGOTOP();
  while (!plat::DBEOF()) {
    kind.correctRecord();
    plat::DBSKIP(1);
  }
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
  // 2. The run left the table open in area "1"; the rename needs it closed.
  plat::DBCLOSEALL();

  // 3. The path split.
  const std::string folder = noteTablePath(path);
  const std::string workingCopy = inFolder(folder, kind.workingCopy);

  // 4. and 5. Nothing is created unless the table lies in its working copy.
  const Moved moved = moveToWorkingCopy(path, folder, kind);
  if (!moved.table) return MigrationOutcome::NotMoved;

  // 6. The new layout at the path as received.
  plat::DBCREATE(path, *kind.layout);

  // 7. Carrying.
  if (moved.foreignMemo) {
    carryPerFieldByName(path, workingCopy, kind, /*skipMemoFields=*/true);
  } else {
    switch (kind.method) {
      case CarryMethod::Positional:
        carryPositional(path, workingCopy, kind);
        break;
      case CarryMethod::PerFieldByName:
        carryPerFieldByName(path, workingCopy, kind, /*skipMemoFields=*/false);
        break;
      case CarryMethod::AppendByName:
        carryAppendByName(path, folder, workingCopy, kind);
        break;
    }
  }

  // 8. Corrections on the new table.
  if (kind.correctRecord) correctEveryRecord(kind);

  // 9. and 10. The count, then what the kind builds on the filled table.
  plat::DBSELECTAREA(kind.newTableArea);
  logLine(kind.countText + std::to_string(plat::RECCOUNT()));
  if (kind.afterCount) kind.afterCount(folder);

  // 11. and 12. Only now may the working copy go.
  plat::DBCLOSEALL();
  plat::FERASE(workingCopy);
  if (moved.memo && kind.memoRule == MemoRule::Moves) plat::FERASE(inFolder(folder, kind.memoWorkingCopy));
  return MigrationOutcome::Migrated;
}

}  // namespace dorvest
