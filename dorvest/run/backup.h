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

// The tool's folder: the program file's folder, upper-cased in a..z only so
// that it always names the folder the program lies in.
std::string toolFolder();

}  // namespace dorvest
