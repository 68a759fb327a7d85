/*
 * Tests the path helpers on concrete paths: the table-path split, the tool folder, the backup
 * target and the folder levels made for it.
 */
#include "dorvest/core/path_split.h"

#include <gtest/gtest.h>

namespace dorvest {
namespace {

TEST(PathSplit, NameAndFolderTrimmedAndUpperCased) {
  auto parts = splitTablePath("c:\\data\\firma\\kd.dbf");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->fileName, "KD.DBF");
  EXPECT_EQ(parts->folder, "C:\\DATA\\FIRMA");
  EXPECT_EQ(inFolder(parts->folder, "OLD_KD.DBF"), "C:\\DATA\\FIRMA\\OLD_KD.DBF");

  parts = splitTablePath("  C:\\Data\\ \\ konto1.dbf ");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->fileName, "KONTO1.DBF");
  EXPECT_EQ(parts->folder, "C:\\DATA\\");

  parts = splitTablePath("C:\\KD.DBF");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->folder, "C:");

  // A text without any backslash, such as a message, gives no parts.
  EXPECT_FALSE(splitTablePath("Ne postoje datoteke za prebacivanje"));
}

// Only a..z change: the bytes a code page would also raise (` { | } ~ under
// HR437, 852's small letters such as 0xD0 under HR852) stay, so the folder
// still names the table's own folder.
TEST(PathSplit, FolderKeepsEveryByteButAsciiLetters) {
  const std::string folder = "C:\\pro`{|}~\xD0\xE7\x9F\\dir~1";
  auto parts = splitTablePath(folder + "\\stanica.dbf");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->folder, "C:\\PRO`{|}~\xD0\xE7\x9F\\DIR~1");
  // The tool folder follows the same rule: x becomes X while byte 0xD0 stays.
  EXPECT_EQ(toolFolderOf("c:\\alat~1\\\xD0x\\dorvest.exe"), "C:\\ALAT~1\\\xD0X");
}

TEST(PathSplit, ToolFolder) {
  const struct {
    const char* exePath;
    const char* folder;
  } cases[] = {
      {"c:\\alat\\dorvest.exe", "C:\\ALAT"},
      {"C:\\dorvest.exe", "C:"},
      {"c:dorvest.exe", "C:"},
      {"\\\\server\\share\\dorvest.exe", "\\\\SERVER\\SHARE"},
      {"c:\\Qor\\bin\\dorvest.exe", "C:\\QOR\\BIN"},
      {"\\\\server\\share\\qor\\dorvest.exe", "\\\\SERVER\\SHARE\\QOR"},
      {"dorvest.exe", "DO"},
      {"d:\\ra\xE8un\\x.exe", "D:\\RA\xE8UN"},  // bytes outside a..z (a Windows-1250 "č") stay
  };
  // Paths without a backslash fall back to their first two characters: "c:dorvest.exe" gives "C:",
  // "dorvest.exe" gives "DO".
  for (const auto& c : cases) EXPECT_EQ(toolFolderOf(c.exePath), c.folder) << c.exePath;
}

TEST(PathSplit, BackupTargetAndItsFolders) {
  const struct {
    const char* tool;
    const char* source;
    const char* target;
  } cases[] = {
      {"C:\\ALAT", "D:\\DATA\\FIRMA\\KD.DBF", "C:\\ALAT\\qoroib.bck\\DATA\\FIRMA\\KD.DBF"},
      {"C:\\ALAT", "D:\\DATA\\FIRMA\\KD.dbt", "C:\\ALAT\\qoroib.bck\\DATA\\FIRMA\\KD.dbt"},
      {"C:\\ALAT", "D:\\KD.DBF", "C:\\ALAT\\qoroib.bck\\KD.DBF"},
      {"C:", "e:\\data\\kd.dbf", "C:\\qoroib.bck\\data\\kd.dbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(backupTargetOf(c.tool, c.source), c.target);

  EXPECT_EQ(folderLevelsOf("C:\\ALAT\\qoroib.bck\\DATA\\FIRMA\\KD.DBF"),
            (std::vector<std::string>{"C:\\ALAT\\", "C:\\ALAT\\qoroib.bck\\", "C:\\ALAT\\qoroib.bck\\DATA\\",
                                      "C:\\ALAT\\qoroib.bck\\DATA\\FIRMA\\"}));
  // One level only: the backslash at index 2 is skipped, and the one after qoroib.bck is the only
  // other before the file name.
  EXPECT_EQ(folderLevelsOf("C:\\qoroib.bck\\KD.DBF"), (std::vector<std::string>{"C:\\qoroib.bck\\"}));
  // A three-character root has no index from 3 on, so it yields no level.
  EXPECT_TRUE(folderLevelsOf("C:\\").empty());
}

}  // namespace
}  // namespace dorvest
