// POSIX twin: the current directory in the tool's form (native_path.h), so
// "/tmp/data" is drive "Z" and directory "tmp\data".
#include <unistd.h>

#include <vector>

#include "platform/os/curdir_system.h"
#include "platform/os/native_path.h"

namespace plat::curdir_system {

std::string currentDirectory() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
  return toolPathOf(buf.data());
}

}  // namespace plat::curdir_system
