// The file services' contract on the real file system: natively over the
// POSIX twin, and under Wine in the Windows build. The Windows attributes
// (hidden, system) have their own tests in tests/os.
#include "platform/os/files.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_folder_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "platform/os/file.h"
#include "platform/os/file_copy_ahead.h"

#include "tests/support/file_size_limit.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

class Files : public testing_support::ScratchFolderTest {
 protected:
  Files() : ScratchFolderTest("files-") {}
  void makeReadOnly(const std::string& name) const {
    fs::permissions(dir_ / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  // No temporary of a copy is left in the folder.
  void expectNoTemporary() const {
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_NE(e.path().filename().string().rfind("~TMP~", 0), 0u) << e.path();
  }

};

TEST_F(Files, FileFindsOrdinaryFilesOnly) {
  write("PLAIN.DBF", "x");
  write("RO.DBF", "x");
  makeReadOnly("RO.DBF");
  fs::create_directories(dir_ / "DIR.DBF");
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"PLAIN.DBF", true}, {"RO.DBF", true}, {"DIR.DBF", false},
               {"NONE.DBF", false}, {"*.DBF", false}, {"PLAIN.DB?", false}};
  for (const Case& c : cases) EXPECT_EQ(FILE(path(c.name)), c.found) << c.name;
#ifndef _WIN32
  write(".HIDDEN.DBF", "x");  // the twin's hidden file
  EXPECT_FALSE(FILE(path(".HIDDEN.DBF")));
#endif
}

TEST_F(Files, RenameNeverReplacesAndRefusesAnOpenFile) {
  write("KD.DBF", "old records");
  write("OLD_KD.DBF", "left from an interrupted run");
  EXPECT_EQ(FRENAME(path("KD.DBF"), path("OLD_KD.DBF")), -1);
  EXPECT_NE(FERROR(), 0u);
  EXPECT_EQ(read("KD.DBF"), "old records");
  EXPECT_EQ(read("OLD_KD.DBF"), "left from an interrupted run");
  {
    File open = File::open(path("KD.DBF"), FileAccess::Read, FileShare::DenyNone);
    EXPECT_EQ(FRENAME(path("KD.DBF"), path("NEW_KD.DBF")), -1);
    EXPECT_FALSE(exists("NEW_KD.DBF"));
  }
  EXPECT_EQ(FRENAME(path("KD.DBF"), path("NEW_KD.DBF")), 0);
  EXPECT_EQ(FERROR(), 0u);
  EXPECT_FALSE(exists("KD.DBF"));
  EXPECT_EQ(read("NEW_KD.DBF"), "old records");
  EXPECT_EQ(FRENAME(path("MISSING.DBF"), path("X.DBF")), -1);
}

TEST_F(Files, EraseRefusesOpenReadOnlyAndMissingFilesAndFolders) {
  write("A.DBF", "x");
  {
    File open = File::open(path("A.DBF"), FileAccess::Read, FileShare::DenyNone);
    EXPECT_EQ(FERASE(path("A.DBF")), -1);
    EXPECT_NE(FERROR(), 0u);
  }
  EXPECT_TRUE(exists("A.DBF"));
  EXPECT_EQ(FERASE(path("A.DBF")), 0);
  EXPECT_EQ(FERROR(), 0u);
  EXPECT_FALSE(exists("A.DBF"));
  EXPECT_EQ(FERASE(path("A.DBF")), -1);
  write("RO.DBF", "x");
  makeReadOnly("RO.DBF");
  EXPECT_EQ(FERASE(path("RO.DBF")), -1);
  EXPECT_TRUE(exists("RO.DBF"));
  fs::create_directories(dir_ / "SUB");
  EXPECT_EQ(FERASE(path("SUB")), -1);
  EXPECT_TRUE(exists("SUB"));
}

TEST_F(Files, MakeDirGivesTheSystemErrorCode) {
  EXPECT_EQ(MAKEDIR(path("qoroib.bck")), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "qoroib.bck"));
  int again = MAKEDIR(path("qoroib.bck"));
  EXPECT_NE(again, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(again), FERROR());
  EXPECT_NE(MAKEDIR((dir_ / "missing" / "child").string()), 0);
  EXPECT_FALSE(exists("missing"));
}

TEST_F(Files, FileCopyGivesTheWholeCopyWithTheSourcesTimeAndNoTemporary) {
  write("DST.DBF", std::string(3000, 'z'));  // a longer old target is replaced whole
  // The last takes several blocks of the copy and ends part-way into one.
  for (size_t size : {size_t{1}, size_t{511}, size_t{512}, size_t{513}, size_t{1500}, size_t{(2u << 20) + 321}}) {
    std::string bytes;
    // No period of a block: a block out of place shows.
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 + i / 4093 + size);
    write("SRC.DBF", bytes);
    fs::last_write_time(dir_ / "SRC.DBF",
                        fs::last_write_time(dir_ / "SRC.DBF") - std::chrono::hours(24 * 400));
    EXPECT_EQ(FILECOPY(path("SRC.DBF"), path("DST.DBF")), size) << size;
    EXPECT_EQ(FERROR(), 0u);
    EXPECT_EQ(read("DST.DBF"), bytes) << size;
    EXPECT_EQ(fs::last_write_time(dir_ / "DST.DBF"), fs::last_write_time(dir_ / "SRC.DBF")) << size;
  }
  // An empty source: 0 as for a failure, but FERROR() 0 and an empty target with the source's time.
  write("EMPTY.DBT", "");
  fs::last_write_time(dir_ / "EMPTY.DBT", fs::last_write_time(dir_ / "EMPTY.DBT") - std::chrono::hours(100));
  write("OUT.DBT", "old memo");
  EXPECT_EQ(FILECOPY(path("EMPTY.DBT"), path("OUT.DBT")), 0u);
  EXPECT_EQ(FERROR(), 0u);
  EXPECT_TRUE(exists("OUT.DBT"));
  EXPECT_EQ(read("OUT.DBT"), "");
  EXPECT_EQ(fs::last_write_time(dir_ / "OUT.DBT"), fs::last_write_time(dir_ / "EMPTY.DBT"));
  expectNoTemporary();
}

TEST_F(Files, FailedFileCopyLeavesTheOldTargetAsItWas) {
  write("SRC.DBF", "new records");
  write("KD.DBF", "old backup");
  {
    // The target is in use: the copy is made, but cannot take the target's place.
    File held = File::open(path("KD.DBF"), FileAccess::Read, FileShare::DenyNone);
    EXPECT_EQ(FILECOPY(path("SRC.DBF"), path("KD.DBF")), 0u);
    EXPECT_NE(FERROR(), 0u);
  }
  EXPECT_EQ(read("KD.DBF"), "old backup");
  expectNoTemporary();
  {
    // Another copy onto the same target is under way: its temporary is not touched.
    File other = File::create(path("~TMP~KD.DBF"));
    other.writeAt(0, "theirs", 6);
    EXPECT_EQ(FILECOPY(path("SRC.DBF"), path("KD.DBF")), 0u);
    EXPECT_NE(FERROR(), 0u);
  }
  EXPECT_EQ(read("~TMP~KD.DBF"), "theirs");
  EXPECT_EQ(read("KD.DBF"), "old backup");
  fs::remove(dir_ / "~TMP~KD.DBF");

  write("RO.DBF", "keep");
  makeReadOnly("RO.DBF");
  EXPECT_EQ(FILECOPY(path("SRC.DBF"), path("RO.DBF")), 0u);
  EXPECT_EQ(read("RO.DBF"), "keep");

  EXPECT_EQ(FILECOPY(path("MISSING.DBF"), path("KD.DBF")), 0u);
  EXPECT_NE(FERROR(), 0u);
  EXPECT_EQ(read("KD.DBF"), "old backup");
  {
    // A source someone else may write is not copied (the copy could mix two versions).
    File writer = File::open(path("SRC.DBF"), FileAccess::ReadWrite, FileShare::Exclusive);
    EXPECT_EQ(FILECOPY(path("SRC.DBF"), path("KD.DBF")), 0u);
  }
  EXPECT_EQ(read("KD.DBF"), "old backup");
  EXPECT_EQ(FILECOPY(path("SRC.DBF"), (dir_ / "NOFOLDER" / "KD.DBF").string()), 0u);
  expectNoTemporary();
}

// A copy made ahead: the target stays as it was until finish(), which gives
// what FILECOPY gives; one abandoned, before or after its copying ended,
// leaves the target and no temporary; a failed one finishes as FILECOPY fails.
TEST_F(Files, FileCopyAheadTouchesTheTargetOnlyAtItsFinish) {
  std::string bytes(5 * 1024 * 1024 + 17, '\0');  // several blocks
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 4096);
  write("KD.DBT", bytes);
  fs::last_write_time(dir_ / "KD.DBT", fs::last_write_time(dir_ / "KD.DBT") - std::chrono::hours(24 * 30));
  write("BACKUP.DBT", "old backup");
  {
    FileCopyAhead ahead(path("KD.DBT"), path("BACKUP.DBT"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read("BACKUP.DBT"), "old backup");
    EXPECT_EQ(ahead.finish(), bytes.size());
    EXPECT_EQ(FERROR(), 0u);
  }
  EXPECT_EQ(read("BACKUP.DBT"), bytes);
  EXPECT_EQ(fs::last_write_time(dir_ / "BACKUP.DBT"), fs::last_write_time(dir_ / "KD.DBT"));
  expectNoTemporary();

  write("BACKUP.DBT", "old backup");
  for (int waitMs : {0, 200}) {
    {
      FileCopyAhead ahead(path("KD.DBT"), path("BACKUP.DBT"));
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }  // abandoned
    EXPECT_EQ(read("BACKUP.DBT"), "old backup") << waitMs;
    expectNoTemporary();
  }

  FileCopyAhead missing(path("MISSING.DBT"), path("BACKUP.DBT"));
  EXPECT_EQ(missing.finish(), 0u);
  EXPECT_NE(FERROR(), 0u);
  EXPECT_EQ(read("BACKUP.DBT"), "old backup");
  expectNoTemporary();
}

#ifndef _WIN32
// The disk fills up part-way through the copy (a file size limit stands for it):
// a short backup is no backup.
TEST_F(Files, FileCopyCutShortByAFullDiskReturnsZeroAndKeepsTheOldTarget) {
  write("SRC.DBF", std::string(10000, 's'));
  write("KD.DBF", "old backup");
  std::uint64_t copied = 0;
  std::uint32_t error = 0;
  {
    testing_support::FileSizeLimit full(4000);
    ASSERT_TRUE(full.active());
    copied = FILECOPY(path("SRC.DBF"), path("KD.DBF"));
    error = FERROR();
  }
  EXPECT_EQ(copied, 0u);
  EXPECT_EQ(error, static_cast<std::uint32_t>(EFBIG));
  EXPECT_EQ(read("KD.DBF"), "old backup");
  expectNoTemporary();
}
#endif

}  // namespace
}  // namespace plat
