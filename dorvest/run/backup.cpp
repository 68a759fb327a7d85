#include "dorvest/run/backup.h"

#include <functional>
#include <optional>

#include "dorvest/common/log.h"
#include "dorvest/common/phase_times.h"
#include "dorvest/core/cp1250.h"
#include "dorvest/core/path_split.h"
#include "platform/os/file_copy_ahead.h"
#include "platform/os/files.h"
#include "platform/os/program.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

std::string toolFolder() { return toolFolderOf(plat::GETEXEFILENAME()); }

namespace {

std::string loggedBackupStart(const std::string& sourcePath) {
  const std::string target = backupTargetOf(toolFolder(), sourcePath);
  logLine("Backup " + sourcePath + "->" + target);
  // Folders that exist already (the tool's own, a tree of an earlier backup)
  // fail to be made and cost nothing; a folder that truly cannot be made shows
  // as the failed copy below.
  for (const std::string& level : folderLevelsOf(target)) plat::MAKEDIR(level);
  return target;
}

// The copy failed: shown, logged, and the operator decides. `beforeTheEnd`
// runs before a No ends the program.
void copyFailed(const std::string& sourcePath, const std::string& target, const std::function<void()>& beforeTheEnd) {
  const std::string text = cp1250("Greška u kopiranju") + "\r\nUlaz:" + sourcePath + "\r\nIzlaz:" + target;
  plat::ui::MSGBOX(text, std::string());
  logLine(text);
  if (plat::ui::MSGYESNO(cp1250("Želiš li nastaviti bez backupa?"), std::string(), {false, true})) {
    logLine("Nastavak rada bez backupa");
    return;
  }
  if (beforeTheEnd) beforeTheEnd();
  // The orderly end: tables closed, exit code 0, nothing more logged and no
  // completion marker, so a script sees that the run did not finish.
  plat::DBCLOSEALL();
  plat::endProcess(0);
}

}  // namespace

void BACKUP(const std::string& sourcePath) {
  const std::string target = loggedBackupStart(sourcePath);
  const bool copied = plat::FILECOPY(sourcePath, target) != 0;
  phaseMark("backup copied");
  if (!copied) copyFailed(sourcePath, target, nullptr);
}

void BACKUP(const std::string& sourcePath, const std::string& nextSourcePath) {
  const std::string target = loggedBackupStart(sourcePath);
  const std::string nextTarget = backupTargetOf(toolFolder(), nextSourcePath);
  // The next file's copy goes on beside this one when its folders are this
  // one's, made just now; otherwise it waits for its turn, as BACKUP does.
  std::optional<plat::FileCopyAhead> ahead;
  if (folderLevelsOf(nextTarget) == folderLevelsOf(target)) ahead.emplace(nextSourcePath, nextTarget);
  const bool copied = plat::FILECOPY(sourcePath, target) != 0;
  phaseMark("backup copied");
  if (!copied) copyFailed(sourcePath, target, [&] {
      if (ahead) ahead->abandon();
    });

  if (!ahead) return BACKUP(nextSourcePath);
  loggedBackupStart(nextSourcePath);
  const bool nextCopied = ahead->finish() != 0;
  phaseMark("backup copied");
  if (!nextCopied) copyFailed(nextSourcePath, nextTarget, nullptr);
}

}  // namespace dorvest
