// How the run, the migrations and the backup name files from a table's path
// and from the program's own path.
//
// Folders are upper-cased in a..z only. The file system ignores the case of
// those letters, so the upper-cased text still names the same folder; a code
// page's wider upper-casing (HR437 turns ` { | } ~ into @ [ \ ] ^, HR852 turns
// 0xD0 into 0xD1) would name a different folder, and a working copy or a
// backup made there would lie outside the table's or the tool's own folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvest {

// a..z to A..Z; every other byte kept.
std::string upperAsciiLetters(std::string_view text);

// Leading and trailing blanks removed.
std::string trimBlanks(std::string_view text);

// A table's path split at its last backslash: the text after it and the text
// before it, each trimmed and upper-cased (a..z), the folder without its
// trailing backslash. nullopt when the path holds no backslash.
struct TablePathParts {
  std::string fileName;  // CDBF
  std::string folder;    // CPATH
};
std::optional<TablePathParts> splitTablePath(std::string_view path);

// folder + "\" + name: how working copies and new files are named.
std::string inFolder(std::string_view folder, std::string_view name);

// The tool's folder from the program file's full path: the text before the
// last backslash, upper-cased (a..z), without the backslash; a path without a
// backslash gives its first two characters. C:\dorvest.exe gives "C:".
std::string toolFolderOf(std::string_view exePath);

// Where BACKUP copies a source: tool folder + "\qoroib.bck" + the source from
// its third character on (without drive letter and colon).
std::string backupTargetOf(std::string_view toolFolder, std::string_view sourcePath);

// The folders BACKUP makes for a target, one level at a time: for every
// backslash from the target's fourth character on, the text up to and
// including it. The drive root's backslash (third character) is skipped.
std::vector<std::string> folderLevelsOf(std::string_view target);

}  // namespace dorvest
