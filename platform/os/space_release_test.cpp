// The replacing move and the erase that give an old file's space back later,
// on the real file system (natively, and under Wine in the Windows build):
// the names and contents are at once those of the plain calls, a failure is
// the plain call's and holds nothing, and nothing of an old file outlives
// finishReleasingFiles().
#include "platform/os/space_release.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/os/atomic_file.h"
#include "platform/os/file.h"
#include "platform/os/files.h"
#include "tests/support/scratch_folder_fixture.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

class SpaceRelease : public testing_support::ScratchFolderTest {
 protected:
  SpaceRelease() : ScratchFolderTest("space-release-") {}
  void TearDown() override {
    finishReleasingFiles();
    ScratchFolderTest::TearDown();
  }

  // The folder's names, without the second names of files still held.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("~TMP~OLD~", 0) != 0) found.insert(e.path().filename().string());
    return found;
  }

  // Old files still held: Windows shows them by their second names; POSIX by
  // this process's descriptors of files in the folder that lost their names.
  int held() const {
    int count = 0;
#ifdef _WIN32
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("~TMP~OLD~", 0) == 0) ++count;
#else
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      std::string target = fs::read_symlink(e.path(), ec).string();
      if (!ec && target.rfind(dir_.string() + "/", 0) == 0 && target.find(" (deleted)") != std::string::npos) ++count;
    }
#endif
    return count;
  }
};

TEST_F(SpaceRelease, TheNamesAreThePlainCallsAtOnceAndTheOldFilesGoWhenReleased) {
  write("KD.DBF", "old table");
  write("~TMP~KD.DBF", "new table");
  write("KD.DBT", "old memo");
  write("KD_PB.ntx", "old index");
  write("~TMP~KD_PB.ntx", "new index");

  replaceFileReleasingOld(path("~TMP~KD.DBF"), path("KD.DBF"));
  EXPECT_EQ(eraseReleasingLater(path("KD.DBT")), 0);
  EXPECT_EQ(FERROR(), 0u);
  EXPECT_EQ(read("KD.DBF"), "new table");
  EXPECT_EQ(names(), (std::set<std::string>{"KD.DBF", "KD_PB.ntx", "~TMP~KD_PB.ntx"}));
  EXPECT_EQ(held(), 2);

  startReleasingFiles();
  // Held after the start, released at the next one (or at the finish).
  replaceFileReleasingOld(path("~TMP~KD_PB.ntx"), path("KD_PB.ntx"));
  EXPECT_EQ(read("KD_PB.ntx"), "new index");
  finishReleasingFiles();
  EXPECT_EQ(held(), 0);
  EXPECT_EQ(names(), (std::set<std::string>{"KD.DBF", "KD_PB.ntx"}));

  // A replace that makes its target holds nothing.
  write("~TMP~KD.FPT", "new memo");
  replaceFileReleasingOld(path("~TMP~KD.FPT"), path("KD.FPT"));
  EXPECT_EQ(read("KD.FPT"), "new memo");
  EXPECT_EQ(held(), 0);
}

TEST_F(SpaceRelease, AFailedCallIsThePlainCallsFailureAndHoldsNothing) {
  write("KD.DBF", "old table");
  write("~TMP~KD.DBF", "new table");
  write("KD.DBT", "old memo");

  // Missing files.
  ASSERT_EQ(FERASE(path("NONE.DBT")), -1);
  const std::uint32_t missing = FERROR();
  EXPECT_EQ(eraseReleasingLater(path("NONE.DBT")), -1);
  EXPECT_EQ(FERROR(), missing);
  EXPECT_THROW(replaceFileReleasingOld(path("~TMP~NONE.DBF"), path("KD.DBF")), OsError);

  // Files another handle holds.
  {
    File other = File::open(path("KD.DBT"), FileAccess::ReadWrite, FileShare::Exclusive);
    ASSERT_EQ(FERASE(path("KD.DBT")), -1);
    const std::uint32_t inUse = FERROR();
    EXPECT_EQ(eraseReleasingLater(path("KD.DBT")), -1);
    EXPECT_EQ(FERROR(), inUse);
    File table = File::open(path("KD.DBF"), FileAccess::Read, FileShare::DenyNone);
    EXPECT_THROW(replaceFileReleasingOld(path("~TMP~KD.DBF"), path("KD.DBF")), OsError);
  }

  // Read-only files.
  for (const char* name : {"KD.DBF", "KD.DBT"})
    fs::permissions(dir_ / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  EXPECT_EQ(eraseReleasingLater(path("KD.DBT")), -1);
  EXPECT_NE(FERROR(), 0u);
  EXPECT_THROW(replaceFileReleasingOld(path("~TMP~KD.DBF"), path("KD.DBF")), OsError);

  EXPECT_EQ(held(), 0);
  finishReleasingFiles();
  EXPECT_EQ(names(), (std::set<std::string>{"KD.DBF", "KD.DBT", "~TMP~KD.DBF"}));
  EXPECT_EQ(read("KD.DBF"), "old table");
  EXPECT_EQ(read("KD.DBT"), "old memo");
  EXPECT_EQ(read("~TMP~KD.DBF"), "new table");
}

}  // namespace
}  // namespace plat
