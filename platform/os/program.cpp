/*
 * Folder of a path: the text before its last backslash, else its first two characters.
 */
#include "platform/os/program.h"

namespace plat {

std::string CFILEPATH(const std::string& path) {
  size_t last = path.rfind('\\');
  if (last == std::string::npos) return path.substr(0, 2);
  return path.substr(0, last);
}

}  // namespace plat
