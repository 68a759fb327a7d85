/*
 * POSIX mapping between the tool's Windows paths and the system's paths. nativePath drops a Z:
 * drive and turns backslashes into slashes. It then walks the path part by part, and each part
 * missing as spelled is replaced by a name in its folder that differs only in a..z letter case.
 * toolPathOf maps the other way.
 */
#include "platform/os/native_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace plat {

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The spelling on disk of `name` in `folder` ("" is the current directory),
// or name itself when the folder holds none.
std::string spellingOnDisk(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return name;
  std::string found = name;
  while (const dirent* e = readdir(dir)) {
    if (sameFileName(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Each part in the letter case the disk has it, as far as the parts exist.
std::string resolveLetterCase(const std::string& path) {
  // A path that exists as spelled needs no folder listing.
  if (path.empty() || exists(path)) return path;
  const bool absolute = path[0] == '/';
  std::string out = absolute ? "/" : "";
  // Once a part is not found, the parts after it keep their spelling, since no folder below it can
  // be listed.
  bool onDisk = true;
  for (const std::string& part : partsOf(path)) {
    std::string name = part;
    if (onDisk && part != "." && part != "..") {
      if (!exists(out + part)) name = spellingOnDisk(out, part);
      onDisk = exists(out + name);
    }
    out += name;
    out += '/';
  }
  // Drops the slash the loop added unless the input ended in one; "/" stays as it is. For example,
  // "data/kd.dbf" with "DATA/KD.DBF" on disk gives "DATA/KD.DBF".
  if (out.size() > 1 && path.back() != '/') out.pop_back();
  return out;
}

}  // namespace

bool sameFileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

std::string nativePath(const std::string& toolPath) {
  std::string path = toolPath;
  if (path.size() >= 2 && path[1] == ':' && upperAscii(path[0]) == 'Z') path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return resolveLetterCase(path);
}

std::string toolPathOf(const std::string& posixPath) {
  std::string path = posixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  // A single leading slash gets "Z:" in front; a double one (network form) does not.
  if (!path.empty() && path[0] == '\\' && !(path.size() >= 2 && path[1] == '\\')) path = "Z:" + path;
  return path;
}

}  // namespace plat
