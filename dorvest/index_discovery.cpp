/*
 * Finds the index files that belong to a table. It first looks for the table's own name with
 * ".NTX". Failing that, it looks for names that start with the table's name plus "_", and then for
 * a form where each "___" may be any two characters and "_". The second and third searches keep
 * only names that do not start with the name of another table in the same folder whose name is at
 * least as long. Names are compared with fold, so upper and lower case count as the same.
 */
#include "dorvest/index_discovery.h"

namespace dorvest {

namespace {

// Case folding for names: a..z and the Windows-1250 Croatian small letters.
unsigned char fold(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A:
      return 0x8A;  // š
    case 0x9E:
      return 0x8E;  // ž
    case 0xE8:
      return 0xC8;  // č
    case 0xE6:
      return 0xC6;  // ć
    case 0xF0:
      return 0xD0;  // đ
    default:
      return c;
  }
}

std::string folded(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
  return out;
}

bool beginsWith(const std::string& text, const std::string& prefix) {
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
  // "H" also brings hidden files. System files and folders are dropped here, and each name is
  // matched again against the mask's name part.
  for (const plat::DirEntry& e : listing(mask, "H")) {
    if (e.isFolder() || (e.bits & plat::kAttrSystem)) continue;
    if (wildcardMatches(pattern, e.name)) names.push_back(e.name);
  }
  return names;
}

// Base names (without ".DBF", folded) of the tables in the folder, of any attributes.
std::vector<std::string> tableBaseNames(const DirectoryListing& listing, const std::string& folder) {
  std::vector<std::string> bases;
  for (const plat::DirEntry& e : listing(folder + "*.DBF", "HS")) {
    // A name of four characters or fewer cannot hold anything before ".DBF", so it is skipped.
    if (e.isFolder() || e.name.size() <= 4) continue;
    std::string name = folded(e.name);
    if (name.compare(name.size() - 4, 4, ".DBF") == 0) bases.push_back(name.substr(0, name.size() - 4));
  }
  return bases;
}

bool belongsToAnotherTable(const std::string& indexName, const std::string& ownBase,
                           const std::vector<std::string>& tables) {
  std::string index = folded(indexName);
  // Example: for table KD, index KD_A.NTX is dropped if KD_A.DBF is in the folder, because "KD_A"
  // is longer than "KD" and the index name starts with it.
  for (const std::string& t : tables)
    if (t != ownBase && t.size() >= ownBase.size() && beginsWith(index, t)) return true;
  return false;
}

}  // namespace

bool wildcardMatches(const std::string& pattern, const std::string& name) {
  // Greedy match with one backtrack point for the last '*': linear in practice.
  std::size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || fold(static_cast<unsigned char>(pattern[p])) ==
                                                               fold(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Only stars may be left in the pattern, so "KD_*.NTX" matches "kd_a.ntx" but not "kd_a.ntxx".
  return p == pattern.size();
}

IndexFiles discoverIndexFiles(const std::string& tablePath, const DirectoryListing& listing) {
  IndexFiles result;
  std::size_t slash = tablePath.rfind('\\');
  // The folder keeps its closing backslash and is empty when the path has none, so the table
  // listing then searches the current directory.
  result.folder = slash == std::string::npos ? std::string() : tablePath.substr(0, slash + 1);
  // The last four characters are taken to be ".DBF" and are cut off to make the base name.
  std::string base = tablePath.size() >= 4 ? tablePath.substr(0, tablePath.size() - 4) : std::string();

  result.names = list(listing, base + ".NTX");
  // An exact base.NTX wins, and the other-table check below is skipped.
  if (!result.names.empty()) return result;

  result.names = list(listing, base + "_*.NTX");
  if (result.names.empty()) result.names = list(listing, replaceTripleUnderscores(base) + "*.NTX");
  if (result.names.empty()) return result;

  std::string ownBase = folded(afterLastBackslash(base));
  std::vector<std::string> tables = tableBaseNames(listing, result.folder);
  std::vector<std::string> kept;
  for (const std::string& name : result.names)
    if (!belongsToAnotherTable(name, ownBase, tables)) kept.push_back(name);
  result.names = std::move(kept);
  return result;
}

}  // namespace dorvest
