/*
 * Splits the system's current directory into the runtime's drive letter and directory, and
 * CURDRIVE and CURDIR each ask the system anew and keep one part.
 */
#include "platform/os/curdir.h"

#include "platform/os/curdir_system.h"

namespace plat {

void splitCurrentDirectory(const std::string& full, std::string& drive, std::string& directory) {
  drive.clear();
  std::string rest;
  // In drive-letter form, "c:\data" gives drive "C" and rest "\data".
  if (full.size() >= 2 && full[1] == ':') {
    char d = full[0];
    if (d >= 'a' && d <= 'z') d = static_cast<char>(d - 'a' + 'A');
    drive = std::string(1, d);
    rest = full.substr(2);
  } else if (full.size() >= 2 && full[0] == '\\' && full[1] == '\\') {
    // \\server\share\rest: the server and the share stand where a drive would.
    size_t server = full.find('\\', 2);
    // With no backslash after the share name, as in "\\SERVER\SHARE", nothing is left and the
    // directory comes out empty.
    size_t share = server == std::string::npos ? std::string::npos : full.find('\\', server + 1);
    rest = share == std::string::npos ? std::string() : full.substr(share);
  } else {
    rest = full;
  }
  // Trims every leading and trailing backslash, so a rest made only of backslashes, as "\" at a
  // root, gives "".
  size_t b = rest.find_first_not_of('\\');
  size_t e = rest.find_last_not_of('\\');
  directory = b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
}

std::string CURDRIVE() {
  std::string drive, dir;
  splitCurrentDirectory(curdir_system::currentDirectory(), drive, dir);
  return drive;
}

std::string CURDIR() {
  std::string drive, dir;
  splitCurrentDirectory(curdir_system::currentDirectory(), drive, dir);
  return dir;
}

}  // namespace plat
