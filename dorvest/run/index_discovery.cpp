/*
 * Picks a table's index files by trying up to three masks in turn over an injected listing and
 * keeping the first that finds anything. Each listing drops folders, system files and entries
 * whose long name fails the mask. Names found by the two wildcard masks are then checked against
 * the folder's other tables: a name is dropped when it starts with a longer or equally long table
 * name.
 */
#include "dorvest/run/index_discovery.h"

#include "platform/os/name_match.h"

namespace dorvest {

namespace {

bool beginsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string afterLastBackslash(const std::string& s) {
  std::size_t cut = s.rfind('\\');
  return cut == std::string::npos ? s : s.substr(cut + 1);
}

std::string replaceTripleUnderscores(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s.compare(i, 3, "___") == 0) {
      out += "??_";
      i += 3;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// One listing: the hidden and ordinary files the mask finds, minus anything the
// system returned that the mask's name part does not match by the long name.
std::vector<std::string> list(const DirectoryListing& listing, const std::string& mask) {
  std::string pattern = afterLastBackslash(mask);
  std::vector<std::string> names;
  // The "H" listing brings in hidden files. System files and folders are dropped on the next line.
  for (const plat::DirEntry& e : listing(mask, "H")) {
    if (e.isFolder() || (e.bits & plat::kAttrSystem)) continue;
    // Only the name part of the mask is matched, since the entries carry names without a folder.
    if (plat::fileNameMatches(pattern, e.name)) names.push_back(e.name);
  }
  return names;
}

// Base names (without ".DBF", folded) of the tables in the folder, of any attributes.
std::vector<std::u16string> tableBaseNames(const DirectoryListing& listing, const std::string& folder) {
  std::vector<std::u16string> bases;
  // "HS" counts hidden and system tables as other tables too. Their suffix is checked again on the
  // folded name, and a bare ".DBF" gives no base.
  for (const plat::DirEntry& e : listing(folder + "*.DBF", "HS")) {
    if (e.isFolder()) continue;
    std::u16string name = plat::foldFileNameCase(e.name);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, u".DBF") == 0)
      bases.push_back(name.substr(0, name.size() - 4));
  }
  return bases;
}

bool belongsToAnotherTable(const std::string& indexName, const std::u16string& ownBase,
                           const std::vector<std::u16string>& tables) {
  std::u16string index = plat::foldFileNameCase(indexName);
  // The table's own base is skipped, and so is any table with a shorter name. For example, with
  // tables KONTO and KONTO1 and own base KONTO, KONTO1_X.NTX is dropped while KONTO_A.NTX is kept.
  for (const std::u16string& t : tables)
    if (t != ownBase && t.size() >= ownBase.size() && beginsWith(index, t)) return true;
  return false;
}

}  // namespace

IndexFiles discoverIndexFiles(const std::string& tablePath, const DirectoryListing& listing) {
  IndexFiles result;
  std::size_t slash = tablePath.rfind('\\');
  result.folder = slash == std::string::npos ? std::string() : tablePath.substr(0, slash + 1);
  // The last four characters are cut whatever they are, and a path shorter than four gives an
  // empty base.
  std::string base = tablePath.size() >= 4 ? tablePath.substr(0, tablePath.size() - 4) : std::string();

  result.names = list(listing, base + ".NTX");
  // A hit on the exact name is returned unfiltered.
  if (!result.names.empty()) return result;

  result.names = list(listing, base + "_*.NTX");
  if (result.names.empty()) result.names = list(listing, replaceTripleUnderscores(base) + "*.NTX");
  // Tables are listed only when a wildcard mask found something.
  if (result.names.empty()) return result;

  std::u16string ownBase = plat::foldFileNameCase(afterLastBackslash(base));
  std::vector<std::u16string> tables = tableBaseNames(listing, result.folder);
  std::vector<std::string> kept;
  for (const std::string& name : result.names)
    if (!belongsToAnotherTable(name, ownBase, tables)) kept.push_back(name);
  result.names = std::move(kept);
  return result;
}

}  // namespace dorvest
