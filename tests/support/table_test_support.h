// Helpers for the table engine's tests: a temporary directory that is removed
// (with every work area closed) at the end, and whole-file reads and writes.
#pragma once

#include <chrono>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/table/workareas.h"

namespace plat::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() /
           ("engine-" + std::to_string(stamp % 1000000007) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~TempDir() {
    try {
      DBCLOSEALL();
    } catch (...) {
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

// Read in one call: a character at a time takes seconds for a table of
// megabytes in the sanitizer build.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::string();
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8) |
         (static_cast<std::uint8_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24);
}
inline std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
inline std::uint32_t be32(const std::string& b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 24) |
         (static_cast<std::uint8_t>(b[at + 1]) << 16) | (static_cast<std::uint8_t>(b[at + 2]) << 8) |
         static_cast<std::uint8_t>(b[at + 3]);
}

// The kind of the RuntimeError that fn raises; fails the test when it raises none.
template <class F>
ErrorKind errorKindOf(F&& fn, std::string* file = nullptr, std::string* description = nullptr) {
  try {
    fn();
  } catch (const RuntimeError& e) {
    if (file) *file = e.info().file;
    if (description) *description = e.info().description;
    return e.info().kind;
  }
  ADD_FAILURE() << "no RuntimeError raised";
  return ErrorKind::IOError;
}

// An old table of version 0x83 with its DBT memo file, written by hand.
struct OldTable {
  std::string dbf, dbt;
};

inline OldTable oldPartnerFixture() {
  OldTable t;
  std::string longText(600, 'L');
  // DBT: header (next block 4), "Prvi tekst" in block 1, 600 bytes in blocks 2-3.
  t.dbt = std::string(512, '\0');
  t.dbt[0] = 4;
  t.dbt[16] = 3;
  std::string first = "Prvi tekst\x1A\x1A";
  t.dbt += first + std::string(512 - first.size(), '\0');
  t.dbt += longText + "\x1A\x1A";  // the last text is not padded to its block's end
  // DBF: BROJ C5, OPIS M10; three records (the last without memo).
  t.dbf = std::string(32, '\0');
  t.dbf[0] = static_cast<char>(0x83);
  t.dbf[1] = 99;
  t.dbf[2] = 12;
  t.dbf[3] = 31;
  t.dbf[4] = 3;
  t.dbf[8] = static_cast<char>(32 + 64 + 1);  // a single 0x0D after the descriptors
  t.dbf[10] = 16;
  auto descriptor = [](const char* name, char type, int len) {
    std::string d(32, '\0');
    d.replace(0, std::strlen(name), name);
    d[11] = type;
    d[16] = static_cast<char>(len);
    return d;
  };
  t.dbf += descriptor("BROJ", 'C', 5) + descriptor("OPIS", 'M', 10) + "\x0D";
  t.dbf += " 00001         1";
  t.dbf += " 00002 000000002";  // a zero-padded reference
  t.dbf += "*00003          ";
  t.dbf += "\x1A";
  return t;
}

}  // namespace plat::testing
