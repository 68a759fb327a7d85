// The POSIX file layer as the tool uses it natively: its Windows paths
// (backslashes, drive Z:, any letter case) mapped onto the system, the current
// folder and the program's file in the tool's form, and the read-only
// attribute refused as the Win32 layer refuses it, also to root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/curdir.h"
#include "platform/os/directory.h"
#include "platform/os/file.h"
#include "platform/os/files.h"
#include "platform/os/native_path.h"
#include "platform/os/program.h"

namespace {

// Returns the file's bytes, or an empty string when it cannot be opened.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the file is complete before the next
// line reads it.
void writeAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(NativePath, MapsTheToolsFormsOfAPath) {
  struct Case {
    const char* tool;
    const char* system;
  } cases[] = {
      {"Z:\\no_such_root\\DATA\\KD.DBF", "/no_such_root/DATA/KD.DBF"},
      {"z:\\no_such_root", "/no_such_root"},
      {"Z:\\", "/"},
      {"\\no_such_root\\x", "/no_such_root/x"},
      {"no_such_dir\\KD.DBF", "no_such_dir/KD.DBF"},
      {"Z:no_such_dir\\KD.DBF", "no_such_dir/KD.DBF"},
      {"C:\\DATA", "C:/DATA"},
      {"/no_such_root/already/native", "/no_such_root/already/native"},
  };
  // Z: maps onto the system root and backslashes become slashes. "Z:" without a backslash stays
  // relative, another drive letter is kept, and a native path is unchanged. Each failure names its
  // tool path.
  for (const Case& c : cases) EXPECT_EQ(plat::nativePath(c.tool), c.system) << c.tool;
  // Going back, absolute system paths gain Z: and backslashes, while relative ones only swap
  // separators.
  EXPECT_EQ(plat::toolPathOf("/tmp/data"), "Z:\\tmp\\data");
  EXPECT_EQ(plat::toolPathOf("/"), "Z:\\");
  EXPECT_EQ(plat::toolPathOf("data/KD.DBF"), "data\\KD.DBF");
}

// Each test runs in a fresh folder under /tmp with its Data subfolder current. TearDown restores
// the previous folder and makes the tree owner-writable before removing it.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/native_os_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    ASSERT_EQ(getcwd(previous_, sizeof previous_), previous_);
    ASSERT_EQ(mkdir((root_ + "/Data").c_str(), 0777), 0);
    ASSERT_EQ(chdir((root_ + "/Data").c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous_), 0);
    std::system(("chmod -R u+w " + root_ + " && rm -rf " + root_).c_str());
  }
  // Builds a tool-form path under the scratch root: for example, root /tmp/native_os_ab12 gives
  // "Z:\tmp\native_os_ab12" followed by rest.
  std::string tool(const std::string& rest) const { return plat::toolPathOf(root_) + rest; }
  std::string root_;
  char previous_[4096] = {};
};

TEST_F(InScratchFolder, LetterCaseIsIgnoredLikeTheWindowsFileSystem) {
  writeAll(root_ + "/Data/kd.dbf", "old");
  // With only kd.dbf present, DATA resolves to Data and KD.DBF to kd.dbf.
  EXPECT_EQ(plat::nativePath(tool("\\DATA\\KD.DBF")), root_ + "/Data/kd.dbf");
  EXPECT_EQ(plat::nativePath(tool("\\data\\NEW.DBF")), root_ + "/Data/NEW.DBF") << "a new name keeps its spelling";
  // A missing folder and file keep the spelling they were given.
  EXPECT_EQ(plat::nativePath(tool("\\DATA\\NOVI\\KD.DBF")), root_ + "/Data/NOVI/KD.DBF");
  writeAll(root_ + "/Data/KD.DBF", "other");
  EXPECT_EQ(plat::nativePath(tool("\\data\\KD.DBF")), root_ + "/Data/KD.DBF") << "the exact spelling wins";
  EXPECT_TRUE(plat::sameFileName("kd_pb.ntx", "KD_PB.NTX"));
  EXPECT_FALSE(plat::sameFileName("kd.dbf", "kd.dbt"));
}

TEST_F(InScratchFolder, CurrentFolderAndProgramInTheToolsForm) {
  const std::string dir = plat::toolPathOf(root_ + "/Data");
  EXPECT_EQ(plat::CURDRIVE(), "Z");
  // CURDIR drops the three characters "Z:\", so "Z:\tmp\x\Data" becomes "tmp\x\Data".
  EXPECT_EQ(plat::CURDIR(), dir.substr(3));
  // Without the variable, the program's file is the test binary itself in tool form. With it, a
  // relative value is taken against the current folder and its ".." is kept.
  unsetenv("VENKOR_PROGRAM_FILE");
  const std::string self = plat::GETEXEFILENAME();
  EXPECT_EQ(self.substr(0, 3), "Z:\\");
  EXPECT_EQ(self.substr(self.size() - 15), "\\native_os_test");
  setenv("VENKOR_PROGRAM_FILE", "../alat/dorvest.exe", 1);
  EXPECT_EQ(plat::GETEXEFILENAME(), tool("\\Data\\..\\alat\\dorvest.exe"));
  // CFILEPATH drops the file name together with its backslash.
  EXPECT_EQ(plat::CFILEPATH(plat::GETEXEFILENAME()), tool("\\Data\\..\\alat"));
  unsetenv("VENKOR_PROGRAM_FILE");
}

TEST_F(InScratchFolder, FileServicesTakeTheToolsPaths) {
  const std::string table = tool("\\DATA\\KD.DBF");
  plat::File f = plat::File::create(table);
  f.writeAt(0, "abc", 3);
  f.close();
  EXPECT_EQ(readAll(root_ + "/Data/KD.DBF"), "abc");
  EXPECT_TRUE(plat::FILE(tool("\\data\\kd.dbf")));
  EXPECT_EQ(plat::MAKEDIR(tool("\\Data\\PODRUZNICA")), 0);
  EXPECT_EQ(plat::FRENAME(table, tool("\\data\\podruznica\\OLD_KD.DBF")), 0);
  EXPECT_EQ(readAll(root_ + "/Data/PODRUZNICA/OLD_KD.DBF"), "abc");
  // The return value 3 is the number of bytes copied.
  EXPECT_EQ(plat::FILECOPY(tool("\\Data\\Podruznica\\old_kd.dbf"), "KOPIJA.DBF"), 3u) << "relative to the current folder";
  EXPECT_EQ(readAll(root_ + "/Data/KOPIJA.DBF"), "abc");
  EXPECT_EQ(plat::FERASE(tool("\\DATA\\kopija.dbf")), 0);
  EXPECT_FALSE(plat::FILE("KOPIJA.DBF"));

  writeAll(root_ + "/Data/PODRUZNICA/kd_pb.ntx", "");
  writeAll(root_ + "/Data/PODRUZNICA/.skriven", "");
  std::vector<std::string> names;
  // KD*.NTX matches kd_pb.ntx regardless of letter case.
  for (const plat::DirEntry& e : plat::DIRECTORY(tool("\\DATA\\PODRUZNICA\\KD*.NTX"))) names.push_back(e.name);
  EXPECT_EQ(names, std::vector<std::string>{"kd_pb.ntx"});
  names.clear();
  for (const plat::DirEntry& e : plat::DIRECTORY(tool("\\Data\\podruznica\\*"), "D")) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  // "D" adds folders, including . and .., and .skriven is left out. "DH" takes it in, giving 5.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "OLD_KD.DBF", "kd_pb.ntx"})) << "a dot name is hidden";
  EXPECT_EQ(plat::DIRECTORY(tool("\\Data\\podruznica\\*"), "DH").size(), 5u);
}

// Mode 0444 must be refused even when the tests run as root, who could otherwise write. FERASE
// fails with -1, the contents stay, and the listing shows "RA".
TEST_F(InScratchFolder, ReadOnlyRefusesWritingAlsoToRoot) {
  writeAll("Izlaz.log", "keep");
  ASSERT_EQ(chmod("Izlaz.log", 0444), 0);
  EXPECT_THROW(plat::File::open("izlaz.LOG", plat::FileAccess::ReadWrite, plat::FileShare::DenyNone), plat::OsError);
  EXPECT_THROW(plat::File::create("Izlaz.log"), plat::OsError);
  plat::File reading = plat::File::open("Izlaz.log", plat::FileAccess::Read, plat::FileShare::DenyNone);
  EXPECT_EQ(reading.size(), 4u);
  reading.close();
  EXPECT_EQ(plat::FERASE("Izlaz.log"), -1);
  EXPECT_EQ(readAll("Izlaz.log"), "keep");
  auto entries = plat::DIRECTORY("Izlaz.log");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].attributes, "RA");
}

}  // namespace
