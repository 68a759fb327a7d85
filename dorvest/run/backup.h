// BACKUP: one file copied into the backup tree before the run converts it.
//
// The tree is "qoroib.bck" in the tool's own folder; below it each copy keeps
// its source path without the drive letter (D:\DATA\KD.DBF with the tool in
// C:\ALAT goes to C:\ALAT\qoroib.bck\DATA\KD.DBF), with the source's time
// stamp. A later backup of the same path replaces the earlier one.
//
// A failed copy is shown and logged, and the operator decides: Yes goes on
// without a backup, No ends the program at once with exit code 0, before the
// table is touched and without the completion marker.
#pragma once

#include <string>

namespace dorvest {

void BACKUP(const std::string& sourcePath);
// BACKUP(sourcePath), then BACKUP(nextSourcePath): the same log lines, boxes
// and questions in the same order, and the same files, but the second file
// is copied beside the first (plat::FileCopyAhead) when both go to one
// folder. Its copy takes its target only at its own turn; a No to the first
// file's question abandons it, so its target too stays as it was.
void BACKUP(const std::string& sourcePath, const std::string& nextSourcePath);

// The tool's folder: the program file's folder, upper-cased in a..z only so
// that it always names the folder the program lies in.
std::string toolFolder();

}  // namespace dorvest
