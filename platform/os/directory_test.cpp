// The directory listing on the real file system: natively over the POSIX
// twin and under Wine in the Windows build, so that the twin is held to what
// the Windows search does. The Windows attributes have their own tests in tests/os.
#include "platform/os/directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

namespace plat {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder under the system temp directory, and the folder is removed with
// everything in it afterwards.
class Directory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The clock reading and the random_device value together keep parallel or back-to-back runs
    // out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("directory-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007) + "-" +
            std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a folder that cannot be removed from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  void write(const std::string& name, std::size_t size) const {
    // Replaces any file of that name with size bytes of 'x'. A size of 0 leaves an empty file.
    std::ofstream(dir_ / name, std::ios::binary) << std::string(size, 'x');
  }
  // Keeps only the names, in a set, so the order the listing gives does not matter to the
  // comparisons.
  std::set<std::string> names(const std::string& pattern, const std::string& attributes = "") const {
    std::set<std::string> out;
    for (const DirEntry& e : DIRECTORY((dir_ / pattern).string(), attributes)) out.insert(e.name);
    return out;
  }
  fs::path dir_;
};

TEST_F(Directory, MasksMatchAsTheWindowsSearchDoes) {
  // Mixed case shows that masks match without regard to case, and "KD" has no extension at all.
  for (const char* name : {"KD.DBF", "kd_pb.ntx", "KD_VB.NTX", "KONTO.DBF", "KD", "KDX.DBF"}) write(name, 3);
  fs::create_directories(dir_ / "SUB");
  using Names = std::set<std::string>;
  struct Case {
    const char* mask;
    const char* attributes;
    Names names;
  } cases[] = {
      {"*.*", "", {"KD.DBF", "kd_pb.ntx", "KD_VB.NTX", "KONTO.DBF", "KD", "KDX.DBF"}},
      {"*", "D", {".", "..", "SUB", "KD.DBF", "kd_pb.ntx", "KD_VB.NTX", "KONTO.DBF", "KD", "KDX.DBF"}},
      {"kd_*.NTX", "", {"kd_pb.ntx", "KD_VB.NTX"}},
      {"K?.DBF", "", {"KD.DBF"}},
      {"KD.*", "", {"KD.DBF", "KD"}},
      {"kd.dbf", "", {"KD.DBF"}},
      {"*.FPT", "", {}},
      {"SUB", "", {}},
      {"SUB", "D", {"SUB"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(c.mask, c.attributes), c.names) << c.mask << " " << c.attributes;
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(DIRECTORY((dir_ / "MISSING" / "*.*").string(), "D").empty());
}

TEST_F(Directory, EntriesCarrySizeAndLastWriteTime) {
  write("KD.DBF", 1234);
  auto entries = DIRECTORY((dir_ / "KD.DBF").string());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 1234u);
  EXPECT_FALSE(entries[0].isFolder());
  // "HH:MM:SS" is 8 characters.
  EXPECT_EQ(entries[0].time.size(), 8u);
  EXPECT_FALSE(entries[0].date == Date{});
#ifndef _WIN32
  write(".HIDDEN.DBF", 1);  // the twin's hidden file
  EXPECT_EQ(names("*.DBF"), std::set<std::string>({"KD.DBF"}));
  // Only with "H" does the listing take the hidden file.
  EXPECT_EQ(names("*.DBF", "H"), std::set<std::string>({"KD.DBF", ".HIDDEN.DBF"}));
#endif
}

}  // namespace
}  // namespace plat
