/*
 * Checks each name derivation against a fixed table of inputs and expected outputs. The temporary
 * name is compared with temporaryPathFor itself, so this test does not fix its form.
 */
#include "platform/table/table_names.h"

#include <gtest/gtest.h>

#include "platform/os/atomic_file.h"

namespace plat {
namespace {

// The cases cover three points. "KD.Dbf" shows that a single lower-case letter makes the memo
// extension lower case. "DATA.X\KD" shows that a dot in a folder does not count as an extension.
// The slash paths show that '/' works as a separator too.
TEST(TableNames, MemoFile) {
  const struct {
    const char* table;
    const char* extension;
    ExtensionCase letterCase;
    const char* memo;
  } cases[] = {
      // The engine's and the new files' form: the table's letter case.
      {"D:\\DATA\\KD.DBF", "fpt", ExtensionCase::OfTable, "D:\\DATA\\KD.FPT"},
      {"D:\\DATA\\kd.dbf", "dbt", ExtensionCase::OfTable, "D:\\DATA\\kd.dbt"},
      {"D:\\DATA\\KD.Dbf", "DBT", ExtensionCase::OfTable, "D:\\DATA\\KD.dbt"},
      {"D:\\DATA.X\\KD", "fpt", ExtensionCase::OfTable, "D:\\DATA.X\\KD.fpt"},
      {"/tmp/a.b/kd.DBF", "fpt", ExtensionCase::OfTable, "/tmp/a.b/kd.FPT"},
      // The run's form for the old memo file: the extension as given.
      {"c:\\data\\kd.dbf", "DBT", ExtensionCase::AsGiven, "c:\\data\\kd.DBT"},
      {"D:\\DATA\\KD.DBF", "dbt", ExtensionCase::AsGiven, "D:\\DATA\\KD.dbt"},
  };
  // Each failure is labelled with its table path, so one loop can report several cases apart.
  for (const auto& c : cases) EXPECT_EQ(memoFileOf(c.table, c.extension, c.letterCase), c.memo) << c.table;
}

// "KD.TMP" shows that an existing extension blocks both defaults. "C:KD" shows that a drive colon
// with no folder is still a separator.
TEST(TableNames, DefaultExtensionOnlyWhereTheNameHasNone) {
  const struct {
    const char* name;
    const char* table;
    const char* index;
  } cases[] = {
      {"C:\\DATA\\KD", "C:\\DATA\\KD.dbf", "C:\\DATA\\KD.ntx"},
      {"C:\\DATA\\KD.TMP", "C:\\DATA\\KD.TMP", "C:\\DATA\\KD.TMP"},
      {"C:\\DATA.X\\KD_PB", "C:\\DATA.X\\KD_PB.dbf", "C:\\DATA.X\\KD_PB.ntx"},
      {"/tmp/a.b/kd", "/tmp/a.b/kd.dbf", "/tmp/a.b/kd.ntx"},
      {"C:KD", "C:KD.dbf", "C:KD.ntx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tableFileOf(c.name), c.table);
    EXPECT_EQ(indexFileOf(c.name), c.index);
  }
}

TEST(TableNames, TemporaryAndWorkingCopy) {
  // Checked against the function it delegates to, so a change in how temporaries are named does
  // not break this test.
  EXPECT_EQ(temporaryFileOf("D:\\DATA\\KD.DBF"), temporaryPathFor("D:\\DATA\\KD.DBF"));
  // The folder is used exactly as given, and one backslash is put before the name.
  EXPECT_EQ(workingCopyOf("C:\\DATA", "OLD_KD.DBF"), "C:\\DATA\\OLD_KD.DBF");
}

}  // namespace
}  // namespace plat
