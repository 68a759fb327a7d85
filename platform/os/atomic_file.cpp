#include "platform/os/atomic_file.h"

#include "platform/os/atomic_file_system.h"
#include "platform/os/file.h"

namespace plat {

namespace {

// Where the file name begins: after the last separator, or after a drive's colon.
std::size_t nameStart(const std::string& path) {
  std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  if (path.size() >= 2 && path[1] == ':') return 2;
  return 0;
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string temporaryPathFor(const std::string& path) {
  std::size_t at = nameStart(path);
  return path.substr(0, at) + kTemporaryPrefix + path.substr(at);
}

bool isTemporaryName(const std::string& fileName) {
  std::string_view prefix = kTemporaryPrefix;
  std::size_t at = nameStart(fileName);
  if (fileName.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (upperAscii(fileName[at + i]) != prefix[i]) return false;
  return true;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string temporary = temporaryPathFor(path);
  File file = File::create(temporary, FileShare::Exclusive);  // not ours to remove when this fails
  try {
    if (!bytes.empty()) file.writeAt(0, bytes.data(), bytes.size());
    file.flush();
    file.close();
    replaceFile(temporary, path);
  } catch (...) {
    file = File();  // closed, so that it can be erased
    atomic_file_system::eraseFile(temporary);
    throw;
  }
}

}  // namespace plat
