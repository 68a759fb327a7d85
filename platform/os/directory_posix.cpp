// POSIX twin of the directory listing, for the native runs: the file
// system's rules of the Windows search kept where they matter to the tool
// (see directory.h). The mask's folder is a path of the tool, mapped as
// native_path.h says; its last part is matched on each name the folder holds.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "platform/os/directory.h"
#include "platform/os/native_path.h"

namespace plat {

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// * any run of characters, ? one character, letter case ignored (a..z).
bool matches(const char* pattern, const char* name) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (matches(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name || (*pattern != '?' && upperAscii(*pattern) != upperAscii(*name))) return false;
  }
  return !*name;
}

// As the Windows search matches: "*.*" takes every name, and a trailing ".*"
// also takes a name without an extension ("KD.*" finds KD).
bool nameMatches(const std::string& pattern, const std::string& name) {
  if (matches(pattern.c_str(), name.c_str())) return true;
  std::size_t n = pattern.size();
  return n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos &&
         matches(pattern.substr(0, n - 2).c_str(), name.c_str());
}

std::uint32_t bitsOf(const std::string& name, const struct stat& st) {
  std::uint32_t bits = 0;
  if (S_ISDIR(st.st_mode)) bits |= kAttrDirectory;
  else bits |= kAttrArchive;  // what Windows gives every file written since its last backup
  if (!(st.st_mode & S_IWUSR)) bits |= kAttrReadOnly;
  if (name.size() > 1 && name[0] == '.' && name != "..") bits |= kAttrHidden;
  return bits;
}

DirEntry entryOf(const std::string& name, const struct stat& st) {
  DirEntry e;
  e.name = name;
  e.bits = bitsOf(name, st);
  e.attributes = attributeLetters(e.bits);
  if (!S_ISDIR(st.st_mode)) e.size = static_cast<std::uint64_t>(st.st_size);
  std::tm tm{};
  time_t written = st.st_mtime;
  if (localtime_r(&written, &tm)) {
    e.date = Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    e.time = t;
  }
  return e;
}

}  // namespace

std::vector<DirEntry> DIRECTORY(const std::string& mask, const std::string& attributes) {
  std::vector<DirEntry> out;
  const std::size_t cut = mask.find_last_of("\\/:");
  const std::string folderPart = cut == std::string::npos ? std::string() : mask.substr(0, cut + 1);
  const std::string pattern = cut == std::string::npos ? mask : mask.substr(cut + 1);
  if (pattern.empty()) return out;
  std::string folder = folderPart.empty() ? std::string(".") : nativePath(folderPart);
  if (folder.empty()) folder = ".";
  if (folder.size() > 1 && folder.back() != '/') folder += '/';
  const bool driveRoot = folder == "/";

  DIR* dir = opendir(folder.c_str());
  if (!dir) return out;
  while (const dirent* d = readdir(dir)) {
    const std::string name = d->d_name;
    if (driveRoot && (name == "." || name == "..")) continue;
    if (!nameMatches(pattern, name)) continue;
    struct stat st;
    const std::string full = folder == "." ? name : (folder.back() == '/' ? folder : folder + "/") + name;
    if (stat(full.c_str(), &st) != 0) continue;  // a dangling link lists as nothing
    const std::uint32_t bits = bitsOf(name, st);
    if (directoryTakes(bits, attributes)) out.push_back(entryOf(name, st));
  }
  closedir(dir);
  return out;
}

}  // namespace plat
