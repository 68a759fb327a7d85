// The bytes of an index file for the NTX tools: the whole file read once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/table/ntx_walk.h"

namespace ntxtool {

class FileBytes : public plat::NtxBytes {
 public:
  // Reads the file (shared, read-only); an unreadable file is an IOError.
  explicit FileBytes(const std::string& path);
  std::uint64_t size() const override { return data_.size(); }
  std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override {
    return plat::NtxMemoryBytes(data_.data(), data_.size()).read(offset, out, count);
  }

 private:
  std::vector<std::uint8_t> data_;
};

// Key bytes for a terminal: printable ASCII as is, the rest as \xHH.
std::string printableKey(const std::uint8_t* key, std::size_t size);

}  // namespace ntxtool
