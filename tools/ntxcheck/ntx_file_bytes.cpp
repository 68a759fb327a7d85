#include "tools/ntxcheck/ntx_file_bytes.h"

#include <cstdio>

#include "platform/os/file.h"

namespace ntxtool {

FileBytes::FileBytes(const std::string& path) {
  plat::File f = plat::File::open(path, plat::FileAccess::Read, plat::FileShare::DenyNone);
  data_.resize(static_cast<std::size_t>(f.size()));
  std::size_t got = f.readAt(0, data_.data(), data_.size());
  data_.resize(got);
}

std::string printableKey(const std::uint8_t* key, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    std::uint8_t c = key[i];
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace ntxtool
