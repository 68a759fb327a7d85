// The file, directory and clock services on the real system calls (under
// Wine in the test runs), in a fresh folder below the temporary directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/curdir.h"
#include "platform/os/directory.h"
#include "platform/os/files.h"
#include "platform/os/program.h"

namespace {

using plat::DIRECTORY;

// Each test works in a fresh folder named from the process id and the test name. TearDown removes
// the whole tree, including any folders and attributes the test created.
class FileServices : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    root_ = std::string(tmp) + "venkor_os_" + std::to_string(GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // An existing folder is accepted, since a folder of the same name may be left from an earlier
    // process.
    ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override { removeTree(root_); }

  std::string path(const std::string& name) const { return root_ + "\\" + name; }

  // The temporary stream closes at the end of its statement, so the file is complete before its
  // attributes change. An attributes value of 0 leaves the defaults.
  void write(const std::string& name, const std::string& bytes, DWORD attributes = 0) {
    std::ofstream(path(name), std::ios::binary) << bytes;
    if (attributes) {
      ASSERT_TRUE(SetFileAttributesA(path(name).c_str(), attributes));
    }
  }
  std::string read(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  void folder(const std::string& name, DWORD attributes = 0) {
    ASSERT_TRUE(CreateDirectoryA(path(name).c_str(), nullptr));
    if (attributes) {
      ASSERT_TRUE(SetFileAttributesA(path(name).c_str(), attributes));
    }
  }
  // Gives the UTC write time. The zeroed struct makes a failed query return a zero time.
  static FILETIME lastWrite(const std::string& p) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    GetFileAttributesExA(p.c_str(), GetFileExInfoStandard, &d);
    return d.ftLastWriteTime;
  }
  // The given fields are taken as local time and converted to UTC before SetFileTime. A listing
  // that reports local time then shows the same fields, for example 05:06:07.
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileA open folders as well as files.
  static void setLastWrite(const std::string& p, int year, int month, int day, int h, int m, int s) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year), st.wMonth = static_cast<WORD>(month),
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(h), st.wMinute = static_cast<WORD>(m), st.wSecond = static_cast<WORD>(s);
    FILETIME local, utc;
    SystemTimeToFileTime(&st, &local);
    LocalFileTimeToFileTime(&local, &utc);
    HANDLE f = CreateFileA(p.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    SetFileTime(f, nullptr, nullptr, &utc);
    CloseHandle(f);
  }
  // "." and ".." are skipped, or the walk would recurse into itself and its parent. Attributes are
  // cleared before each delete so that read-only entries can go. Subfolders are emptied before
  // RemoveDirectoryA, which fails on a non-empty folder.
  static void removeTree(const std::string& dir) {
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string n = f.cFileName;
        if (n == "." || n == "..") continue;
        std::string p = dir + "\\" + n;
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          removeTree(p);
        else
          DeleteFileA(p.c_str());
      } while (FindNextFileA(h, &f));
      FindClose(h);
    }
    SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(dir.c_str());
  }

  std::string root_;
};

// FILE is true only for ordinary and read-only files. Hidden files, system files, folders, missing
// names and wildcard masks all give false, and name case is ignored.
TEST_F(FileServices, FileMatchesOrdinaryFilesOnly) {
  write("PLAIN.DBF", "x");
  write("RO.DBF", "x", FILE_ATTRIBUTE_READONLY);
  write("HID.DBF", "x", FILE_ATTRIBUTE_HIDDEN);
  write("SYS.DBF", "x", FILE_ATTRIBUTE_SYSTEM);
  folder("DIR.DBF");
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {{"PLAIN.DBF", true}, {"plain.dbf", true}, {"RO.DBF", true},    {"HID.DBF", false},
               {"SYS.DBF", false},  {"DIR.DBF", false},  {"NONE.DBF", false}, {"*.DBF", false}};
  for (const Case& c : cases) EXPECT_EQ(plat::FILE(path(c.name)), c.exists) << c.name;
}

// The empty request gives ordinary and read-only files. H adds hidden and S adds system files. A
// file that is both hidden and system needs both letters. Letters may be lower case. D adds
// folders, including "." and "..", but a hidden folder also needs H. V lists nothing more than the
// empty request here.
TEST_F(FileServices, DirectoryTakesSpecialEntriesOnlyWhenAsked) {
  write("PLAIN.DBF", "x");
  write("RO.DBF", "x", FILE_ATTRIBUTE_READONLY);
  write("HID.DBF", "x", FILE_ATTRIBUTE_HIDDEN);
  write("SYS.DBF", "x", FILE_ATTRIBUTE_SYSTEM);
  write("HS.DBF", "x", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  folder("SUB");
  folder("HIDSUB", FILE_ATTRIBUTE_HIDDEN);
  using Names = std::set<std::string>;
  struct Case {
    const char* asked;
    Names names;
  } cases[] = {
      {"", {"PLAIN.DBF", "RO.DBF"}},
      {"H", {"PLAIN.DBF", "RO.DBF", "HID.DBF"}},
      {"S", {"PLAIN.DBF", "RO.DBF", "SYS.DBF"}},
      {"hs", {"PLAIN.DBF", "RO.DBF", "HID.DBF", "SYS.DBF", "HS.DBF"}},
      {"D", {".", "..", "PLAIN.DBF", "RO.DBF", "SUB"}},
      {"DH", {".", "..", "PLAIN.DBF", "RO.DBF", "HID.DBF", "SUB", "HIDSUB"}},
      {"V", {"PLAIN.DBF", "RO.DBF"}},
  };
  for (const Case& c : cases) {
    Names got;
    for (const plat::DirEntry& e : DIRECTORY(path("*.*"), c.asked)) got.insert(e.name);
    EXPECT_EQ(got, c.names) << "attributes \"" << c.asked << "\"";
  }
  // The mask's wildcards follow the file system: case ignored, ? one character.
  Names dbf;
  // "?L*.dbf" takes one character, then L, then anything. For example, PLAIN.DBF matches, while
  // RO.DBF fails at its second letter.
  for (const plat::DirEntry& e : DIRECTORY(path("?L*.dbf"), "")) dbf.insert(e.name);
  EXPECT_EQ(dbf, Names({"PLAIN.DBF"}));
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(DIRECTORY(path("NOTHERE\\*.*"), "D").empty());
}

TEST_F(FileServices, DirectoryEntryCarriesSizeDateTimeAndAttributes) {
  write("kd.ntx", std::string(1234, 'k'), FILE_ATTRIBUTE_HIDDEN);
  setLastWrite(path("kd.ntx"), 2011, 3, 4, 5, 6, 7);
  folder("SUB");
  // "HD" is needed because the file is hidden and SUB is a folder.
  auto entries = DIRECTORY(path("*.*"), "HD");
  auto file = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.name == "kd.ntx"; });
  ASSERT_NE(file, entries.end());
  EXPECT_EQ(file->size, 1234u);
  EXPECT_EQ(file->date, plat::Date::fromYmd(2011, 3, 4));
  // The time is a zero-padded "hh:mm:ss" string in local time.
  EXPECT_EQ(file->time, "05:06:07");
  EXPECT_NE(file->attributes.find('H'), std::string::npos);
  EXPECT_FALSE(file->isFolder());
  auto sub = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.name == "SUB"; });
  ASSERT_NE(sub, entries.end());
  EXPECT_TRUE(sub->isFolder());
  EXPECT_NE(sub->attributes.find('D'), std::string::npos);
}

TEST_F(FileServices, RenameNeverReplacesAnExistingTarget) {
  write("KD.DBF", "old records");
  write("OLD_KD.DBF", "left from an interrupted run");
  // The existing target makes FRENAME return -1 and set FERROR. Both files keep their contents.
  EXPECT_EQ(plat::FRENAME(path("KD.DBF"), path("OLD_KD.DBF")), -1);
  EXPECT_NE(plat::FERROR(), 0u);
  EXPECT_EQ(read("KD.DBF"), "old records");
  EXPECT_EQ(read("OLD_KD.DBF"), "left from an interrupted run");

  EXPECT_EQ(plat::FRENAME(path("KD.DBF"), path("NEW_KD.DBF")), 0);
  // After a successful call FERROR is back to 0, so it reflects only the last call.
  EXPECT_EQ(plat::FERROR(), 0u);
  EXPECT_FALSE(plat::FILE(path("KD.DBF")));
  EXPECT_EQ(read("NEW_KD.DBF"), "old records");
  EXPECT_EQ(plat::FRENAME(path("MISSING.DBF"), path("X.DBF")), -1);
}

TEST_F(FileServices, EraseAndMakeDir) {
  write("A.DBF", "x");
  EXPECT_EQ(plat::FERASE(path("A.DBF")), 0);
  EXPECT_FALSE(plat::FILE(path("A.DBF")));
  // Erasing a file that is gone returns -1.
  EXPECT_EQ(plat::FERASE(path("A.DBF")), -1);

  EXPECT_EQ(plat::MAKEDIR(path("qoroib.bck")), 0);
  EXPECT_NE(plat::MAKEDIR(path("qoroib.bck")), 0);      // exists already
  // MAKEDIR creates one level only. A missing parent makes it fail, and the parent is not created.
  EXPECT_NE(plat::MAKEDIR(path("missing\\child")), 0);  // parent missing
  EXPECT_EQ(GetFileAttributesA(path("missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(plat::MAKEDIR(path("qoroib.bck\\DATA")), 0);
}

TEST_F(FileServices, FileCopyCountsBytesAndCarriesTheTimeStamp) {
  // The sizes straddle 512 and reach 4096. The byte pattern i * 7 + size wraps in char, so the
  // content differs for each size.
  for (size_t size : {size_t{1}, size_t{511}, size_t{512}, size_t{513}, size_t{1500}, size_t{4096}}) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 + size);
    write("SRC.DBF", bytes);
    setLastWrite(path("SRC.DBF"), 2009, 12, 31, 23, 59, 58);
    // The result is the number of bytes copied. The destination also takes the source's write
    // time.
    EXPECT_EQ(plat::FILECOPY(path("SRC.DBF"), path("DST.DBF")), size) << size;
    EXPECT_EQ(read("DST.DBF"), bytes) << size;
    FILETIME a = lastWrite(path("SRC.DBF")), b = lastWrite(path("DST.DBF"));
    EXPECT_EQ(CompareFileTime(&a, &b), 0) << size;
  }
}

TEST_F(FileServices, FileCopyEmptiesAnExistingTarget) {
  write("SRC.DBF", "short");
  write("DST.DBF", std::string(3000, 'z'));
  // 3000 bytes of target become the 5 source bytes, so the target is truncated, not overwritten in
  // place.
  EXPECT_EQ(plat::FILECOPY(path("SRC.DBF"), path("DST.DBF")), 5u);
  EXPECT_EQ(read("DST.DBF"), "short");
}

// A zero result means either an empty copy or a failure. Only the existence of the target, or
// FERROR, tells them apart.
TEST_F(FileServices, FileCopyGivesZeroForEmptyMissingOrHeldSourceAndUncreatableTarget) {
  write("EMPTY.DBT", "");
  setLastWrite(path("EMPTY.DBT"), 2010, 1, 2, 3, 4, 5);
  EXPECT_EQ(plat::FILECOPY(path("EMPTY.DBT"), path("OUT.DBT")), 0u);
  // An empty source still produces the target, with the source's write time.
  EXPECT_TRUE(plat::FILE(path("OUT.DBT")));  // made, empty, with the source's stamp
  EXPECT_EQ(read("OUT.DBT"), "");
  FILETIME a = lastWrite(path("EMPTY.DBT")), b = lastWrite(path("OUT.DBT"));
  EXPECT_EQ(CompareFileTime(&a, &b), 0);

  EXPECT_EQ(plat::FILECOPY(path("MISSING.DBF"), path("NONE.DBF")), 0u);
  EXPECT_FALSE(plat::FILE(path("NONE.DBF")));

  write("HELD.DBF", "data");
  // Share mode 0 denies every other open, so FILECOPY reports ERROR_SHARING_VIOLATION and creates
  // no target.
  HANDLE held = CreateFileA(path("HELD.DBF").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(plat::FILECOPY(path("HELD.DBF"), path("HELD_COPY.DBF")), 0u);
  EXPECT_EQ(plat::FERROR(), static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(plat::FILE(path("HELD_COPY.DBF")));
  CloseHandle(held);

  write("SRC.DBF", "data");
  write("RO_TARGET.DBF", "keep", FILE_ATTRIBUTE_READONLY);
  // A read-only target is neither replaced nor changed, and a target in a missing folder gives
  // zero too.
  EXPECT_EQ(plat::FILECOPY(path("SRC.DBF"), path("RO_TARGET.DBF")), 0u);
  EXPECT_EQ(read("RO_TARGET.DBF"), "keep");
  EXPECT_EQ(plat::FILECOPY(path("SRC.DBF"), path("NOFOLDER\\SRC.DBF")), 0u);
}

TEST_F(FileServices, CurrentDriveAndDirectory) {
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  folder("DATA");
  ASSERT_TRUE(SetCurrentDirectoryA(path("DATA").c_str()));
  std::string drive, dir;
  // splitCurrentDirectory gives the drive and directory the services are expected to report for
  // this folder. The directory has no trailing backslash, so it ends in "\DATA".
  plat::splitCurrentDirectory(path("DATA"), drive, dir);
  EXPECT_EQ(plat::CURDRIVE(), drive);
  EXPECT_EQ(plat::CURDIR(), dir);
  EXPECT_EQ(dir.substr(dir.size() - 5), "\\DATA");
  // The saved directory is restored so later tests do not run inside a folder TearDown deletes.
  SetCurrentDirectoryA(saved);
}

TEST(ProgramFile, ExeFileNameAndItsFolder) {
  std::string exe = plat::GETEXEFILENAME();
  std::string lower = exe;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The name is compared in lower case, since the system may report it in any letter case.
  EXPECT_NE(lower.find("file_services_test.exe"), std::string::npos) << exe;
  std::string folder = plat::CFILEPATH(exe);
  // CFILEPATH gives the folder without a trailing backslash. The exe path is that folder, a
  // backslash, then the file name.
  EXPECT_EQ(folder + "\\", exe.substr(0, folder.size() + 1));
  DWORD a = GetFileAttributesA(folder.c_str());
  EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) << folder;
}

TEST(Clock, SecondsSinceMidnight) {
  double s = plat::SECONDS();
  EXPECT_GE(s, 0.0);
  // SECONDS counts from midnight, so it is always within one day's 86400 seconds.
  EXPECT_LT(s, 86400.0);
  // MILLISEC(10) is only called. The test checks that it returns, not how long it waits.
  plat::MILLISEC(10);
}

}  // namespace
