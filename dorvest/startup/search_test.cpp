// The folder search over a real tree in a scratch folder, and the marker bytes.
#include "dorvest/startup/search.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/old_tables_test_support.h"

namespace {

using Paths = std::vector<std::string>;

// The search runs over real files and folders created inside a temporary folder.
class FolderSearch : public ::testing::Test {
 protected:
  std::string path(const std::string& relative) const { return root_ + "\\" + relative; }

  // Makes the folders on the way and an empty file (names ending in "\" are folders).
  void make(const std::string& relative, DWORD attributes = 0) {
    std::string full = path(relative);
    bool folder = full.back() == '\\';
    if (folder) full.pop_back();
    // Starting just past the root, each backslash marks a folder on the way, and that folder is
    // created; a folder that already exists makes the call fail, which is ignored.
    for (std::size_t i = root_.size() + 1; i < full.size(); ++i) {
      if (full[i] == '\\') CreateDirectoryA(full.substr(0, i).c_str(), nullptr);
    }
    if (folder) {
      CreateDirectoryA(full.c_str(), nullptr);
    } else {
      HANDLE h = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE) << full;
      CloseHandle(h);
    }
    if (attributes) {
      ASSERT_TRUE(SetFileAttributesA(full.c_str(), attributes | (folder ? FILE_ATTRIBUTE_DIRECTORY : 0)));
    }
  }

  // With the defaults, hits starts empty and the root is depth 1.
  Paths search(const std::string& mask) { return dorvest::DIRECTORYRECURSE(root_, mask); }

  // dir_ must be declared before root_, because members are initialised in declaration order and
  // root_ reads dir_.path().
  dorvest::testing::TempFolder dir_;
  const std::string root_ = dir_.path();
};

// Files in a folder come before its subfolders, because searchFolder walks the file entries first
// and only then recurses.
TEST_F(FolderSearch, RootBeforeSubfoldersDepthFirst) {
  make("KD.DBF");
  make("a\\KD.DBF");
  make("a\\b\\KD.DBF");
  EXPECT_EQ(search("KD.DBF"), (Paths{path("KD.DBF"), path("a\\KD.DBF"), path("a\\b\\KD.DBF")}));
}

// d9 sits at depth 10 and is still listed; d10 would be depth 11, which reaches kDepthLimit, so
// its RADN.DBF is not found.
TEST_F(FolderSearch, NineLevelsBelowTheRootListedTenNot) {
  std::string nine;
  for (int level = 1; level <= 9; ++level) {
    nine += 'd';
    nine += std::to_string(level);
    nine += '\\';
  }
  make(nine + "RADN.DBF");
  make(nine + "d10\\RADN.DBF");
  EXPECT_EQ(search("RADN.DBF"), (Paths{path(nine + "RADN.DBF")}));
}

// The "D" listing leaves out hidden and system entries, while read-only and archive ones pass. The
// results are sorted because the listing follows the system's order.
TEST_F(FolderSearch, HiddenAndSystemFoldersAndFilesLeftOut) {
  make("h\\", FILE_ATTRIBUTE_HIDDEN);
  make("h\\KD.DBF");
  make("h\\x\\KD.DBF");
  make("s\\", FILE_ATTRIBUTE_SYSTEM);
  make("s\\KD.DBF");
  make("f\\KD.DBF", FILE_ATTRIBUTE_HIDDEN);
  make("g\\KD.DBF", FILE_ATTRIBUTE_SYSTEM);
  make("r\\KD.DBF", FILE_ATTRIBUTE_READONLY);
  make("v\\KD.DBF", FILE_ATTRIBUTE_ARCHIVE);
  Paths found = search("KD.DBF");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (Paths{path("r\\KD.DBF"), path("v\\KD.DBF")}));
}

TEST_F(FolderSearch, FileNamesByTable) {
  struct Case {
    const char* mask;
    const char* file;
    bool listed;
  } cases[] = {
      {"KONTO*.DBF", "t1\\KONTOTMP.DBF", false},   // "TMP" in capitals
      {"KONTO*.DBF", "t2\\kontotmp.dbf", true},    // the test is case-sensitive
      {"KONTO*.DBF", "t3\\KontoTmp.DBF", true},
      {"KONTO*.DBF", "t4\\KONTO.DBF", true},       // "*" may stand for nothing
      {"KONTO*.DBF", "t5\\KONTO2009.DBF", true},
      {"KONTO*.DBF", "t6\\KONTO09.DBFX", false},
      {"KONTO*.DBF", "t7\\XKONTO.DBF", false},
      {"KD.DBF", "t8\\kd.dbf", true},               // masks ignore letter case
      {"KD.DBF", "t9\\KD.DBF.BAK", false},
      {"KD.DBF", "t10\\OLD_KD.DBF", false},
      {"STANICA.DBF", "qoroib.bck\\DATA\\STANICA.DBF", false},   // the backup tree
      {"STANICA.DBF", "xQoRoIb.BcKy\\STANICA.DBF", false},       // any path holding its name
      {"STANICA.DBF", "qoroib\\STANICA.DBF", true},
  };
  // Every file is made before any search, so each search also sees the other cases' files.
  for (const Case& c : cases) make(c.file);
  for (const Case& c : cases) {
    Paths found = search(c.mask);
    bool listed = std::find(found.begin(), found.end(), path(c.file)) != found.end();
    EXPECT_EQ(listed, c.listed) << c.mask << " " << c.file;
  }
}

// A folder with a table's name is passed over by the file loop but still descended into.
TEST_F(FolderSearch, FolderNamedLikeATableIsSearchedNotListed) {
  make("KD.DBF\\RADN.DBF");
  make("KD.DBF\\KD.DBF");
  EXPECT_EQ(search("KD.DBF"), (Paths{path("KD.DBF\\KD.DBF")}));
  EXPECT_EQ(search("RADN.DBF"), (Paths{path("KD.DBF\\RADN.DBF")}));
}

// The "QOROIB.BCK" check applies to the starting folder itself too.
TEST_F(FolderSearch, RootInsideTheBackupTreeFindsNothing) {
  make("QOROIB.BCK\\DATA\\KD.DBF");
  EXPECT_TRUE(dorvest::DIRECTORYRECURSE(path("QOROIB.BCK\\DATA"), "KD.DBF").empty());
}

// A folder that does not exist gives an empty result rather than an exception.
TEST_F(FolderSearch, FolderThatCannotBeListedFindsNothing) {
  EXPECT_TRUE(dorvest::DIRECTORYRECURSE(path("gone"), "KD.DBF").empty());
}

// Passes 5 and 6 share "Prolaz 5 od 6". The time is followed directly by 0x1A, with no CR LF
// before it.
TEST(SearchMarker, BytesOfEachPass) {
  const dorvest::ClockText at{"05.01.26", "07:08:09"};
  EXPECT_EQ(dorvest::searchMarkerBytes(1, at), "Prolaz 1 od 6\r\nTrazim STANICA.DBF\r\n05.01.26\r\n07:08:09\x1A");
  EXPECT_EQ(dorvest::searchMarkerBytes(5, at), "Prolaz 5 od 6\r\nTrazim KONTO*.DBF\r\n05.01.26\r\n07:08:09\x1A");
  EXPECT_EQ(dorvest::searchMarkerBytes(6, at), "Prolaz 5 od 6\r\nTrazim AGRUPA.DBF\r\n05.01.26\r\n07:08:09\x1A");
  EXPECT_EQ(dorvest::searchMarkerBytes(7, at), "Prolaz 6 od 6\r\nTrazim RADN.DBF\r\n05.01.26\r\n07:08:09\x1A");
}

}  // namespace
