/*
 * Derives a table's companion file names by string work on the given name, with no file system
 * access. extensionDotOf decides, for every function here, whether a name already has an
 * extension, and the other functions build on it.
 */
#include "platform/table/table_names.h"

#include "platform/os/atomic_file.h"

namespace plat {

namespace {

// Appends ".extension" only when extensionDotOf finds no extension, so "C:\DATA\KD" gains ".dbf"
// but "C:\DATA\KD.TMP" is returned unchanged.
std::string withDefaultExtension(const std::string& name, const char* extension) {
  return extensionDotOf(name) == std::string::npos ? name + "." + extension : name;
}

bool hasLowerCaseLetter(std::string_view text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

}  // namespace

// A dot before the last backslash, slash or drive colon belongs to a folder or drive:
// "C:\DATA.X\KD" gives npos. "KD." gives the dot, so its extension is empty.
std::size_t extensionDotOf(std::string_view name) {
  std::size_t sep = name.find_last_of("\\/:");
  std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)
             ? std::string_view::npos
             : dot;
}

std::string tableFileOf(const std::string& name) { return withDefaultExtension(name, "dbf"); }

std::string indexFileOf(const std::string& name) { return withDefaultExtension(name, "ntx"); }

// With no dot, substr(0, npos) keeps the whole path. Under OfTable, a table with no extension gets
// a lower-case memo extension. One lower-case letter makes it lower too: "KD.Dbf" gives ".dbt". An
// extension without letters, such as "KD.123", counts as upper.
std::string memoFileOf(const std::string& tablePath, std::string_view extension, ExtensionCase letterCase) {
  const std::size_t dot = extensionDotOf(tablePath);
  std::string out = tablePath.substr(0, dot);
  out += '.';
  const bool upper = letterCase == ExtensionCase::OfTable && dot != std::string::npos &&
                     !hasLowerCaseLetter(std::string_view(tablePath).substr(dot + 1));
  for (char c : extension) {
    if (letterCase == ExtensionCase::OfTable) {
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    out += c;
  }
  return out;
}

std::string temporaryFileOf(const std::string& path) { return temporaryPathFor(path); }

// The folder and name are joined with a single backslash. A folder that already ends in a
// separator gets a second one.
std::string workingCopyOf(std::string_view folder, std::string_view name) {
  std::string out(folder);
  out += '\\';
  out += name;
  return out;
}

}  // namespace plat
