// POSIX twin of the directory listing, for the native runs: the file system's
// rules of the Windows search kept where they matter to the tool (see directory.h).
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "platform/os/directory.h"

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
bool maskTakes(const std::string& pattern, const std::string& name) {
  if (matches(pattern.c_str(), name.c_str())) return true;
  std::size_t n = pattern.size();
  return n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos &&
         matches(pattern.substr(0, n - 2).c_str(), name.c_str());
}

std::uint32_t bitsOf(const std::string& name, const struct stat& st) {
  std::uint32_t bits = 0;
  if (S_ISDIR(st.st_mode))
    bits |= kAttrDirectory;
  else
    bits |= kAttrArchive;  // what Windows gives every file written since its last backup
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
  std::tm local{};
  if (localtime_r(&st.st_mtime, &local)) {
    e.date = Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    e.time = t;
  }
  return e;
}

}  // namespace

std::vector<DirEntry> DIRECTORY(const std::string& mask, const std::string& attributes) {
  std::vector<DirEntry> out;
  std::size_t slash = mask.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : mask.substr(0, slash);
  std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (!maskTakes(pattern, name)) continue;
    if (folder == "/" && (name == "." || name == "..")) continue;  // a root lists neither, as a drive's root
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) != 0) continue;
    DirEntry e = entryOf(name, st);
    if (directoryTakes(e.bits, attributes)) out.push_back(std::move(e));
  }
  ::closedir(dir);
  return out;
}

}  // namespace plat
