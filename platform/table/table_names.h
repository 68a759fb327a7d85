// The names of a table's other files, each derived from the table's name here
// and nowhere else, so that the engine, the run and the side tools name a
// table's files alike. For the table C:\DATA\KD.DBF:
//
//   file            call                               gives
//   the table       tableFileOf("C:\DATA\KD")          C:\DATA\KD.dbf   (".dbf" added when no extension)
//   an index        indexFileOf("C:\DATA\KD_PB")       C:\DATA\KD_PB.ntx (".ntx" added likewise)
//   the memo file   memoFileOf(table, "fpt")           C:\DATA\KD.FPT   (in the table extension's case)
//                   memoFileOf(table, "dbt", AsGiven)  C:\DATA\KD.dbt   (as the run's log and backup name it)
//   the temporary   temporaryFileOf(table)             C:\DATA\~TMP~KD.DBF (temporaryPathFor, atomic_file.h)
//   a working copy  workingCopyOf("C:\DATA", name)     C:\DATA\OLD_KD.DBF (folder as the caller spells it)
//
// A name's extension is the text after its last dot, when that dot stands
// after the last separator (backslash, slash or drive colon). The table
// extension's case: upper when it has no lower-case letter, else lower.
#pragma once

#include <string>
#include <string_view>

namespace plat {

enum class ExtensionCase {
  OfTable,  // upper case when the table's extension has no lower-case letter, else lower case
  AsGiven,
};

std::string tableFileOf(const std::string& name);
std::string indexFileOf(const std::string& name);
std::string memoFileOf(const std::string& tablePath, std::string_view extension,
                       ExtensionCase letterCase = ExtensionCase::OfTable);
std::string temporaryFileOf(const std::string& path);
std::string workingCopyOf(std::string_view folder, std::string_view name);

// The position of the dot that starts the name's extension; npos when none.
std::size_t extensionDotOf(std::string_view name);

}  // namespace plat
