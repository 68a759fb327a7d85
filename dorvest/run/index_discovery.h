// Index-file discovery: which NTX files beside a DBF table are its indexes.
// The index rebuild (REINDEKSIRAJ) and the table check (PROVJERI) both use it,
// for a path whose last three characters upper-case to "DBF".
//
//   folder  the path up to and including its last backslash (letters unchanged)
//   base    the path less its last four characters (C:\DATA\KD.DBF -> C:\DATA\KD)
//   1. list base + ".NTX";
//   2. if that lists nothing, list base + "_*.NTX";
//   3. if still nothing, list base with every "___" (from the left, without
//      overlap, folder included) replaced by "??_", followed by "*.NTX".
// The result is the first listing that is not empty, in the order the file
// system lists the names (not sorted), spelled as the file system spells them.
// A listing takes hidden files, not system files or folders; names match as
// the file system matches them (platform/os/name_match.h): letter case ignored
// over the whole alphabet, "*" standing for any run of characters and "?" for
// exactly one. (Entries the system adds by its short-name aliases, which the
// pattern does not match by the long name, are dropped.)
//
// Other tables' files: listings 2 and 3 also match index files of another table
// in the folder whose name begins with this table's base name (KONTO1.NTX of
// KONTO1.DBF, for KONTO.DBF). Rebuilding one from this table would fill it
// with this table's keys, so from the listing chosen above we leave out every
// file that belongs to another table, by this rule:
//   a file of listing 2 or 3 is left out when the folder holds another table
//   <T>.DBF (any attributes; T is not this table's base name) whose name T is
//   at least as long as this table's base name and with which the index
//   file's name begins (letter case ignored as above).
// The longer name is the more specific claim: KONTO1.NTX and KONTO1_X.NTX go
// to KONTO1.DBF, never to KONTO.DBF, while KD_PB.NTX stays with KD.DBF as long
// as no table KD_PB.DBF (or KD_P.DBF, ...) exists. The exact listing 1 is never
// filtered, and leaving files out never brings in a later listing: the rule
// only ever removes files from what the plain discovery would rebuild.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/directory.h"

namespace dorvest {

// The directory listing the discovery runs on: DIRECTORY(mask, attributes).
using DirectoryListing =
    std::function<std::vector<plat::DirEntry>(const std::string& mask, const std::string& attributes)>;

struct IndexFiles {
  std::string folder;              // with its trailing backslash
  std::vector<std::string> names;  // without folder, in listing order
};

// The discovery over a given listing (tests inject their own).
IndexFiles discoverIndexFiles(const std::string& tablePath, const DirectoryListing& listing);

// The discovery over the platform's DIRECTORY (Windows builds).
IndexFiles discoverIndexFiles(const std::string& tablePath);

}  // namespace dorvest
