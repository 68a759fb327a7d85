// Test support for the migration tests: old tables written byte by byte in
// the old release's form (the engine writes only the new forms), a private
// temporary folder as the current directory, and a few readers.
//
// The old table form is written by old_table_writer.h.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dorvest/core/path_split.h"
#include "dorvest/run/backup.h"
#include "platform/table/codepage.h"
#include "platform/table/field.h"
#include "platform/table/settings.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"
#include "tests/support/old_table_writer.h"

namespace dorvest::testing {

struct OldRecord {
  std::vector<std::string> values;  // one text per field; memo fields: the memo text ("" for none)
  bool deleted = false;
};

inline std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool fileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Writes tablePath (and, when the layout has a memo field, the DBT beside it
// under memoPath, by default the table's path with the extension DBT).
inline void writeOldTable(const std::string& tablePath, const plat::Layout& layout,
                          const std::vector<OldRecord>& records, std::string memoPath = {}) {
  testing_support::OldTableWriter writer(tablePath, layout, std::move(memoPath));
  for (const OldRecord& r : records) writer.add(r.values, r.deleted);
  writer.close();
}

// A DBF file read back byte by byte, without the engine.
struct RawTable {
  int version = 0;
  std::uint32_t recCount = 0;
  int headerLen = 0;
  int recordLen = 0;
  plat::Layout fields;
  std::vector<int> offsets;          // of each field in a record, after the deletion flag
  std::vector<std::string> records;  // whole records, deletion flag first

  int index(const std::string& name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no field " << name;
    return -1;
  }
  // The stored bytes of a field of record r (0-based).
  std::string field(std::size_t r, const std::string& name) const {
    int i = index(name);
    if (i < 0 || r >= records.size()) return "<none>";
    return records[r].substr(static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)]),
                             static_cast<std::size_t>(fields[static_cast<std::size_t>(i)].len));
  }
};

inline std::uint32_t getLe(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

inline RawTable readRawTable(const std::string& path) {
  RawTable t;
  std::string b = readFileBytes(path);
  if (b.size() < 32) {
    ADD_FAILURE() << "no table at " << path;
    return t;
  }
  t.version = static_cast<std::uint8_t>(b[0]);
  t.recCount = getLe(b, 4, 4);
  t.headerLen = static_cast<int>(getLe(b, 8, 2));
  t.recordLen = static_cast<int>(getLe(b, 10, 2));
  int offset = 1;
  for (std::size_t at = 32; at + 32 <= b.size() && b[at] != '\x0D'; at += 32) {
    plat::FieldDesc f;
    f.name = std::string(b.data() + at, strnlen(b.data() + at, 11));
    f.type = b[at + 11];
    f.len = static_cast<std::uint8_t>(b[at + 16]);
    f.dec = static_cast<std::uint8_t>(b[at + 17]);
    t.fields.push_back(f);
    t.offsets.push_back(offset);
    offset += f.len;
  }
  for (std::uint32_t r = 0; r < t.recCount; ++r) {
    std::size_t at = static_cast<std::size_t>(t.headerLen) + r * static_cast<std::size_t>(t.recordLen);
    if (at + static_cast<std::size_t>(t.recordLen) > b.size()) {
      ADD_FAILURE() << "record " << r << " outside " << path;
      break;
    }
    t.records.push_back(b.substr(at, static_cast<std::size_t>(t.recordLen)));
  }
  return t;
}

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
inline std::string padded(const std::string& text, int n) {
  return (text + blanks(n)).substr(0, static_cast<std::size_t>(n));
}

// Removes a backup copy and the folders BACKUP made for it below the tool's
// folder, the tree "qoroib.bck" itself included, so that a test leaves nothing
// beside the test program.
inline void removeBackupTree(const std::string& target) {
  const std::string tree = toolFolder() + "\\qoroib.bck";
  DeleteFileA(target.c_str());
  std::vector<std::string> levels = folderLevelsOf(target);
  for (auto it = levels.rbegin(); it != levels.rend() && it->size() > tree.size(); ++it)
    RemoveDirectoryA(it->c_str());
  RemoveDirectoryA(tree.c_str());
}

// A fresh folder under the system's temporary folder, made the current
// directory for the test (the log "Izlaz.log" lands there), removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    GetCurrentDirectoryA(MAX_PATH, previous_);
    for (unsigned n = GetTickCount();; ++n) {
      path_ = std::string(base) + "dorvest_mig_" + std::to_string(GetCurrentProcessId()) + "_" +
              std::to_string(n);
      if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
    SetCurrentDirectoryA(path_.c_str());
  }
  ~TempFolder() {
    SetCurrentDirectoryA(previous_);
    removeTree(path_);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
  std::string log() const { return readFileBytes(path_ + "\\Izlaz.log"); }

 private:
  static void removeTree(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        std::string full = dir + "\\" + name;
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          removeTree(full);
        else
          DeleteFileA(full.c_str());
      } while (FindNextFileA(h, &fd));
      FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
  }
  std::string path_;
  char previous_[MAX_PATH] = {};
};

// The process settings the tool makes at start-up, and a hidden "Form" with
// the code-page choice that the exclusive open reads (option 2: "852").
class MigrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setDeletedHidden(true);
    plat::setDateFormat("dd.mm.yy");
    plat::SETCODEPAGE("HR852");
    if (!plat::ui::ISWINDOWDEFINED("Form")) {
      plat::ui::setMainReleaseEndsProcess(false);
      plat::ui::WindowDef w;
      w.name = "Form";
      w.title = "test";
      w.w = 300;
      w.h = 200;
      plat::ui::ControlDef radio;
      radio.kind = plat::ui::ControlKind::RadioGroup;
      radio.name = "radio1";
      radio.options = {"437", "852"};
      radio.w = 120;
      radio.value = plat::Value::num(2);
      w.controls.push_back(radio);
      plat::ui::defineWindow(w);
    }
    setChoice(2);
  }
  void TearDown() override { plat::DBCLOSEALL(); }

  static void setChoice(int option) {
    plat::ui::SETPROPERTY("Form", "radio1", "value", plat::Value::num(option));
  }

  TempFolder dir;
};

}  // namespace dorvest::testing
