// RADI, the migration run.
//
// Invariants (which copy of a table's old records exists at each step):
//   1. A row is only converted after its table has been copied into the backup
//      tree, or after the operator chose to go on without a backup; "No" ends
//      the program before the table is touched.
//   2. From then on the frame keeps the old records in the table itself, then
//      in its working copy, until they are all in the new table (frame.h).
//   3. A table whose field count names no old layout is never written: no
//      backup, no migration, no pack, no index rebuild.
//   4. A table the frame could not move to its working copy is left as it was,
//      also by the pack and the index rebuild.
//   5. A table's pending-work note (pending_work.h) is erased only after its
//      last step, the index rebuild; a row whose table is in its new layout
//      and still has a note is finished from the note: a run that stopped
//      anywhere is completed by the next one.
//   6. Every file is written under a temporary name and moved into place;
//      temporaries an earlier run left are removed from the tool's folder and
//      the current folder at the start, and from a table's folder and its
//      backup folder before the table is opened.
#include "dorvest/run/run.h"

#include "dorvest/common/busy_state.h"
#include "dorvest/common/clock_text.h"
#include "dorvest/common/log.h"
#include "dorvest/common/msgt.h"
#include "dorvest/common/open.h"
#include "dorvest/core/completion_marker.h"
#include "dorvest/core/dispatch.h"
#include "dorvest/core/elapsed_time.h"
#include "dorvest/core/module_state.h"
#include "dorvest/core/path_split.h"
#include "dorvest/run/backup.h"
#include "dorvest/run/frame.h"
#include "dorvest/run/kinds.h"
#include "dorvest/run/pending_work.h"
#include "dorvest/run/reindex.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file.h"
#include "platform/os/files.h"
#include "platform/table/settings.h"
#include "platform/table/table_names.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"

namespace dorvest {
namespace {

using plat::Value;
namespace ui = plat::ui;

int gridRowCount() { return static_cast<int>(ui::GETPROPERTY("Form", "grid_1", "itemcount").num()); }

std::string gridPath(int row) {
  Value item = ui::GETPROPERTY("Form", "grid_1", "item", Value::num(row));
  if (!item.isArray() || item.array().size() < 2 || !item.array()[1].isChr()) return std::string();
  return item.array()[1].chr();
}

void setLabel(const char* control, const std::string& text) {
  ui::SETPROPERTY("Form", control, "value", Value::chr(text));
}

bool checked(const char* control) {
  Value v = ui::GETPROPERTY("Form", control, "value");
  return v.isLogical() && v.logical();
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void removeTemporariesBeside(const std::string& path) {
  plat::removeTemporaryFiles(folderOf(trimBlanks(path)));
  plat::removeTemporaryFiles(folderOf(backupTargetOf(toolFolder(), trimBlanks(path))));
}

// Convert, for a table whose name and field count name an old layout. False
// when the table was left as it was.
bool convert(const std::string& path, const DispatchDecision& decision) {
  logLine("Radim novu " + path);
  plat::DBSELECTAREA("1");
  plat::DBCLOSEAREA();
  if (decision.backupMemo)
    BACKUP(path, plat::memoFileOf(path, "dbt", plat::ExtensionCase::AsGiven));
  else
    BACKUP(path);
  plat::DBSELECTAREA("1");
  OTVORI(path);
  const MigrationOutcome outcome = runMigration(decision.migration, path);
  // The partner-group table belongs beside a partner table in the new plain
  // layout; beside one left in its old layout it would stop the later
  // migration of that table with its "already exists" message.
  if (decision.migration == Migration::Partners && outcome != MigrationOutcome::NotMoved) NAPRAVIKGRUPA(path);
  plat::DBCLOSEALL();
  return outcome != MigrationOutcome::NotMoved;
}

void packAndReindex(const std::string& path) {
  ModuleState& state = moduleState();
  plat::DBSELECTAREA("1");
  const bool open = OTVORI(path);
  if (checked("check1") && open) {
    setLabel("Label1", path);
    setLabel("LABEL2", "Pakiram:" + path);
    logLine("Pakiram " + path);
    ui::PROCESSMESSAGES();
    plat::DBSELECTAREA("1");
    plat::__DBPACK();
  }
  plat::DBSELECTAREA("1");
  plat::DBCLOSEAREA();
  if (checked("check2")) {
    setLabel("Label1", path);
    setLabel("LABEL2", "Indeks:");
    ui::PROCESSMESSAGES();
    REINDEKSIRAJ(path, state.codePageChoice);
  }
}

// A table whose new layout took its path in a run that stopped before the
// table's last step: what that run had left to do.
void resume(const std::string& path, const PendingWork& pending) {
  plat::DBCLOSEALL();
  finishOldMemo(pending);
  if (pending.partnerGroups && !anyFileAt(inFolder(noteTablePath(path), "KGRUPA.DBF"))) NAPRAVIKGRUPA(path);
  plat::DBCLOSEALL();
  packAndReindex(path);
  clearPendingWork(path);
}

// Written whole, replacing any file of that name. A marker that cannot be
// written is logged: the script waiting for it then sees the process end
// without it, as after any run that did not finish.
void writeCompletionMarker() {
  const ClockText now = clockTextNow();
  const std::string path = inFolder(toolFolder(), kCompletionMarkerName);
  const std::string bytes = completionMarkerText(now.date, now.time);
  try {
    plat::writeFileAtomically(path, bytes);
  } catch (const plat::RuntimeError&) {
    logLine("Ne mogu zapisati " + path);
  }
}

}  // namespace

void RADI(const std::string& argument) {
  ModuleState& state = moduleState();

  // Set-up.
  const int startingRows = gridRowCount();
  const std::string startTime = plat::TIME();
  plat::FERASE(inFolder(toolFolder(), kCompletionMarkerName));
  plat::removeTemporaryFiles(toolFolder());
  plat::removeTemporaryFiles(".");
  Value option = ui::GETPROPERTY("Form", "radio1", "value");
  state.codePageChoice = option.isNum() && option.num() == 1 ? "437" : "852";
  enterBusyState(BusyUser::Run);
  logLine("Pocetak rada.");
  logLine("Kodna stranica " + state.codePageChoice);

  // The rows, the count re-read before each.
  for (int row = 1; row <= gridRowCount(); ++row) {
    const std::string path = gridPath(row);
    state.CBAZA = path;
    setLabel("Label1", path);
    ui::SETPROPERTY("Form", "Progress_1", "value", Value::num(progressPercent(row, startingRows)));
    // A path without a backslash keeps the previous row's CDBF and CPATH;
    // the dispatch goes by this row's own name all the same.
    std::string fileName = upperAsciiLetters(trimBlanks(path));
    if (auto parts = splitTablePath(path)) {
      state.CDBF = parts->fileName;
      state.CPATH = parts->folder;
      fileName = parts->fileName;
    }
    setLabel("LABEL2", "Pregledavam bazu ...");
    plat::DBSELECTAREA("1");
    plat::DBCLOSEAREA();
    if (plat::FILE(path)) removeTemporariesBeside(path);

    if (OTVORI(path)) {
      const DispatchDecision decision = dispatchFor(fileName, plat::FCOUNT());
      if (decision.verdict == Verdict::AlreadyMigrated || decision.verdict == Verdict::ArticleGroups) {
        logLine(leftAloneLogText(decision.verdict, path));
        const std::optional<PendingWork> pending =
            decision.verdict == Verdict::AlreadyMigrated ? readPendingWork(path) : std::nullopt;
        // Left open in area "1" until the next row: nothing more is done.
        if (!pending) continue;
        resume(path, *pending);
      } else {
        const bool changed = decision.verdict == Verdict::NotAKind || convert(path, decision);
        if (changed) packAndReindex(path);
        clearPendingWork(path);
      }
    }
    plat::DBCLOSEALL();
    ui::PROCESSMESSAGES();
  }

  // The end.
  logLine("Kraj rada");
  logLine("Trajanje:" + formatElapsed(elapsedSeconds(startTime, plat::TIME())));
  if (argumentWantsMarker(argument)) writeCompletionMarker();
  MSGT(Value::num(5),
       Value::chr("Gotovo ...\r\n\r\nVrijeme : " + formatElapsed(elapsedSeconds(startTime, plat::TIME()))),
       Value::chr(""));
  leaveBusyState(BusyUser::Run);
  ui::DOMETHOD("Form", "", "RELEASE");
}

}  // namespace dorvest
