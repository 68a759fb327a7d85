// POSIX twin of the directory listing. The mask's folder is mapped as
// native_path.h says; the last part is matched the Windows way on each name
// the folder holds (letter case a..z ignored, "*" any run, "?" one character,
// "*.*" everything). Attributes as Wine shows a POSIX file: a name that begins
// with "." is hidden, a file without the owner's write right is read-only,
// every file is archive; nothing is a system file.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "platform/os/directory.h"
#include "platform/os/native_path.h"

namespace plat {

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool wildcardMatch(const char* mask, const char* name) {
  const char* starMask = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*mask == '*') {
      starMask = ++mask;
      starName = name;
    } else if (*mask == '?' || (*mask && upperAscii(*mask) == upperAscii(*name))) {
      ++mask;
      ++name;
    } else if (starMask) {
      mask = starMask;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == '\0';
}

bool nameMatches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  return wildcardMatch(pattern.c_str(), name.c_str());
}

std::uint32_t bitsOf(const std::string& name, const struct stat& st) {
  std::uint32_t bits = 0;
  if (S_ISDIR(st.st_mode)) bits |= kAttrDirectory;
  else bits |= kAttrArchive;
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
