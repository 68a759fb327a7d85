/*
 * Table tests for the folder-of-path, clock, current-directory and directory-filter helpers, plus
 * a check against the running test program itself. Natively the program path is checked in the
 * tool's Z: form, then mapped back to a system path before the file system is asked.
 */
#include "platform/os/program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/clock.h"
#include "platform/os/curdir.h"
#include "platform/os/directory.h"
#ifndef _WIN32
#include "platform/os/native_path.h"
#endif

namespace {

TEST(Cfilepath, FolderBeforeTheLastBackslash) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\ALAT\\DORVEST.EXE", "C:\\ALAT"},
      {"c:\\alat\\dorvest.exe", "c:\\alat"},
      {"C:\\DORVEST.EXE", "C:"},
      {"\\\\SERVER\\SHARE\\DORVEST.EXE", "\\\\SERVER\\SHARE"},
      {"C:DORVEST.EXE", "C:"},
      {"X", "X"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::CFILEPATH(c.path), c.folder) << c.path;
}

TEST(ProgramFile, ExeFileNameNamesThisProgram) {
  std::string exe = plat::GETEXEFILENAME();
#ifndef _WIN32
  // Natively the tool's form of the path ("Z:\..."), as the tool would take it.
  EXPECT_EQ(exe.substr(0, 3), "Z:\\") << exe;
  exe = plat::nativePath(exe);
#endif
  EXPECT_TRUE(std::filesystem::is_regular_file(exe)) << exe;
  // The test binary's own name must appear in the path, so it names this program and not another.
  EXPECT_NE(exe.find("program_test"), std::string::npos) << exe;
}

TEST(Clock, SecondsSinceMidnightAdvanceOverASleep) {
  double before = plat::SECONDS();
  plat::MILLISEC(20);
  double after = plat::SECONDS();
  EXPECT_GE(before, 0.0);
  EXPECT_LT(after, 86400.0);
  // Past midnight the count starts again near zero, so the span is checked only when time went
  // forward.
  if (after > before) {  // not across midnight
    // The bound sits a little below the 20 ms asked.
    EXPECT_GE(after - before, 0.015);
  }
}

TEST(CurrentDirectory, SplitsDriveAndDirectory) {
  struct Case {
    const char* full;
    const char* drive;
    const char* dir;
  } cases[] = {
      {"C:\\DATA\\FIRMA", "C", "DATA\\FIRMA"}, {"d:\\", "D", ""},          {"Z:\\tmp\\x\\", "Z", "tmp\\x"},
      {"\\\\SRV\\SHARE\\X\\Y", "", "X\\Y"},    {"\\\\SRV\\SHARE", "", ""},
  };
  // A UNC path gives no drive and drops the server and share; the drive letter comes back
  // upper-cased and a trailing backslash is dropped.
  for (const Case& c : cases) {
    std::string drive, dir;
    plat::splitCurrentDirectory(c.full, drive, dir);
    EXPECT_EQ(drive, c.drive) << c.full;
    EXPECT_EQ(dir, c.dir) << c.full;
  }
}

TEST(DirectoryFilter, SpecialEntriesNeedEveryOneOfTheirLetters) {
  using namespace plat;
  struct Case {
    std::uint32_t bits;
    const char* asked;
    bool taken;
  } cases[] = {
      {0, "", true},
      {kAttrArchive | kAttrReadOnly, "", true},
      {kAttrHidden, "", false},
      {kAttrHidden, "h", true},
      {kAttrSystem, "H", false},
      {kAttrSystem, "S", true},
      {kAttrHidden | kAttrSystem, "H", false},
      {kAttrHidden | kAttrSystem, "HS", true},
      {kAttrDirectory, "", false},
      {kAttrDirectory, "D", true},
      {kAttrDirectory | kAttrHidden, "D", false},
      {kAttrDirectory | kAttrHidden, "DH", true},
      {kAttrVolume, "HSD", false},
      {kAttrVolume, "V", true},
  };
  // An entry with hidden, system or directory bits is taken only when each of its letters is
  // asked, in either case; a volume entry needs V.
  for (const Case& c : cases) EXPECT_EQ(directoryTakes(c.bits, c.asked), c.taken) << c.bits << " " << c.asked;
  // For these bits the letters come out as R, H, D, A, not in the order the bits are named.
  EXPECT_EQ(attributeLetters(kAttrArchive | kAttrDirectory | kAttrHidden | kAttrReadOnly), "RHDA");
}

}  // namespace
