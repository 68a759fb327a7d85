// The migration frame's safety rules over real files: what happens to the old
// records when a working copy cannot be made, when a memo file is in the way,
// when a value does not fit, and where working copies land.
#include "dorvest/run/frame.h"

#include <gtest/gtest.h>

#include <map>

#include "dorvest/common/open.h"
#include "dorvest/core/layouts.h"
#include "dorvest/core/path_split.h"
#include "dorvest/run/backup.h"
#include "dorvest/run/kinds.h"
#include "platform/base/error.h"
#include "platform/os/directory.h"
#include "platform/os/program.h"
#include "tests/support/old_tables_test_support.h"

namespace dorvest {
namespace {

using testing::blanks;
using testing::fileExists;
using testing::OldRecord;
using testing::padded;
using testing::readFileBytes;
using testing::readRawTable;
using testing::writeFileBytes;
using testing::writeOldTable;

const plat::Layout kOldWorkstation(workstationLayout().begin(), workstationLayout().begin() + 11);

OldRecord station(const std::string& broj) {
  OldRecord r;
  r.values = {broj, "adr", "naziv"};
  return r;
}

plat::Layout oldAccountsWithMemo() {
  plat::Layout old(accountsLayout(false).begin(), accountsLayout(false).begin() + 37);
  old.push_back({"NAZIV1", 'M', 10, 0});
  return old;
}

OldRecord account(const std::string& broj, const std::string& memo) {
  OldRecord r;
  r.values.assign(38, "");
  r.values[0] = broj;
  r.values[37] = memo;
  return r;
}

class Frame : public testing::MigrationTest {};

// A working copy left from an interrupted run: the table is not recreated,
// keeps every byte, and the run is told in the log.
TEST_F(Frame, StaleWorkingCopyLeavesTheTableAsItWas) {
  const std::string path = dir / "STANICA.DBF";
  writeOldTable(path, kOldWorkstation, {station("001"), station("002")});
  writeFileBytes(dir / "OLD_STAN.DBF", "left from an interrupted run");
  const std::string before = readFileBytes(path);

  EXPECT_EQ(NAPRAVISTANICA(path), MigrationOutcome::NotMoved);

  EXPECT_EQ(readFileBytes(path), before);
  EXPECT_EQ(readFileBytes(dir / "OLD_STAN.DBF"), "left from an interrupted run");
  const std::string folder = upperAsciiLetters(dir.path());
  EXPECT_NE(dir.log().find(" : Ne mogu preimenovati " + path + " u " + folder + "\\OLD_STAN.DBF\t\r\n"),
            std::string::npos)
      << dir.log();
  EXPECT_EQ(dir.log().find("Kopirano"), std::string::npos);
}

// A stale OLD_KD.DBT would serve as the memo file of the fresh working copy:
// the partner table is moved back and left alone, its memo file too.
TEST_F(Frame, PartnerMemoThatCannotFollowPutsTheTableBack) {
  plat::Layout old(partnerLayout(false).begin(), partnerLayout(false).begin() + 52);
  const std::string path = dir / "KD.DBF";
  OldRecord r;
  r.values.assign(52, "");
  r.values[0] = "00001";
  r.values[33] = "vlastiti memo";
  writeOldTable(path, old, {r});
  writeFileBytes(dir / "OLD_KD.DBT", "stale memo working copy");
  const std::string table = readFileBytes(path), memo = readFileBytes(dir / "KD.DBT");

  EXPECT_EQ(NAPRAVIKD(path), MigrationOutcome::NotMoved);

  EXPECT_EQ(readFileBytes(path), table);
  EXPECT_EQ(readFileBytes(dir / "KD.DBT"), memo);
  EXPECT_EQ(readFileBytes(dir / "OLD_KD.DBT"), "stale memo working copy");
  EXPECT_FALSE(fileExists(dir / "OLD_KD.DBF"));
  EXPECT_FALSE(fileExists(dir / "KD.FPT"));
  EXPECT_NE(dir.log().find("Ne mogu preimenovati " + dir.path() + "\\KD.DBT u "), std::string::npos)
      << dir.log();
}

// A partner table without any memo file has none to move: a stale OLD_KD.DBT
// is no one's memo file, stays as it is, and nothing is logged about it.
TEST_F(Frame, PartnerWithoutMemoFileMigratesBesideAStaleMemoWorkingCopy) {
  plat::Layout old(partnerLayout(false).begin(), partnerLayout(false).begin() + 52);
  old[33] = {"OPIS", 'C', 10, 0};
  const std::string path = dir / "KD.DBF";
  OldRecord r;
  r.values.assign(52, "");
  r.values[0] = "00001";
  writeOldTable(path, old, {r});
  EXPECT_EQ(NAPRAVIKD(path), MigrationOutcome::Migrated);
  EXPECT_EQ(readRawTable(path).recCount, 1u);
  EXPECT_FALSE(fileExists(dir / "OLD_KD.DBT"));

  writeOldTable(path, old, {r, r});
  writeFileBytes(dir / "OLD_KD.DBT", "stale");
  EXPECT_EQ(NAPRAVIKD(path), MigrationOutcome::Migrated);
  EXPECT_EQ(readRawTable(path).recCount, 2u);
  EXPECT_EQ(readFileBytes(dir / "OLD_KD.DBT"), "stale");
  EXPECT_EQ(dir.log().find("Ne mogu preimenovati"), std::string::npos) << dir.log();
}

// Two charts of accounts in one folder: the first one's memo file becomes
// OLD_KON.DBT; the second keeps its own. Each carries the texts of its own
// memo file, never the first one's.
TEST_F(Frame, EachChartOfAccountsCarriesOnlyItsOwnMemoTexts) {
  const plat::Layout old = oldAccountsWithMemo();
  writeOldTable(dir / "KONTO1.DBF", old, {account("1000", "prvi tekst")});
  writeOldTable(dir / "KONTO2.DBF", old, {account("2000", "drugi tekst"), account("2001", "")});
  const std::string memo1 = readFileBytes(dir / "KONTO1.DBT"), memo2 = readFileBytes(dir / "KONTO2.DBT");

  EXPECT_EQ(NAPRAVIKONTO(dir / "KONTO1.DBF", false), MigrationOutcome::Migrated);
  EXPECT_EQ(NAPRAVIKONTO(dir / "KONTO2.DBF", false), MigrationOutcome::Migrated);

  auto first = readRawTable(dir / "KONTO1.DBF"), second = readRawTable(dir / "KONTO2.DBF");
  ASSERT_EQ(first.recCount, 1u);
  ASSERT_EQ(second.recCount, 2u);
  EXPECT_EQ(first.field(0, "NAZIV1"), padded("prvi tekst", 40));
  EXPECT_EQ(second.field(0, "BROJ"), padded("2000", 12));
  EXPECT_EQ(second.field(0, "NAZIV1"), padded("drugi tekst", 40));
  EXPECT_EQ(second.field(1, "NAZIV1"), blanks(40));
  EXPECT_EQ(second.field(1, "BROJ"), padded("2001", 12));
  EXPECT_EQ(readFileBytes(dir / "OLD_KON.DBT"), memo1);
  EXPECT_EQ(readFileBytes(dir / "KONTO2.DBT"), memo2);
  EXPECT_FALSE(fileExists(dir / "OLD_KON.DBF"));
}

TEST_F(Frame, ChartOfAccountsIgnoresAnOldKonDbtOfAnEarlierRun) {
  const plat::Layout old = oldAccountsWithMemo();
  writeOldTable(dir / "KONTO.DBF", old, {account("3000", "vlastiti")});
  writeOldTable(dir / "EARLIER.DBF", old, {account("9", "tekst ranijeg rada")}, dir / "OLD_KON.DBT");
  const std::string foreign = readFileBytes(dir / "OLD_KON.DBT");

  EXPECT_EQ(NAPRAVIKONTO(dir / "KONTO.DBF", false), MigrationOutcome::Migrated);

  auto t = readRawTable(dir / "KONTO.DBF");
  ASSERT_EQ(t.recCount, 1u);
  EXPECT_EQ(t.field(0, "BROJ"), padded("3000", 12));
  EXPECT_EQ(t.field(0, "NAZIV1"), padded("vlastiti", 40));
  EXPECT_EQ(readFileBytes(dir / "OLD_KON.DBT"), foreign);
  EXPECT_TRUE(fileExists(dir / "KONTO.DBT"));
}

bool anyTemporaryIn(const std::string& folder) {
  return !plat::DIRECTORY(folder + "\\~TMP~*", "HS").empty();
}

// A number too wide for its new field is an error that ends the program; the
// old table stays at its path byte for byte, and nothing staged stays.
TEST_F(Frame, ValueThatDoesNotFitLeavesTheOldTableWhole) {
  const plat::Layout old = {
      {"F1", 'C', 8, 0}, {"F2", 'C', 30, 0}, {"F3", 'N', 9, 2}, {"F4", 'C', 1, 0}, {"F5", 'C', 20, 0}};
  const std::string path = dir / "AGRUPA.DBF";
  OldRecord fits, tooWide;
  fits.values = {"A", "fits", "20.00"};
  tooWide.values = {"B", "too wide", "123456.78"};
  writeOldTable(path, old, {fits, tooWide});
  const std::string before = readFileBytes(path);

  EXPECT_THROW(NAPRAVIAGRUPA(path), plat::RuntimeError);
  plat::DBCLOSEALL();

  EXPECT_EQ(readFileBytes(path), before);
  EXPECT_FALSE(fileExists(dir / "OLD_AGR.DBF"));
  EXPECT_FALSE(anyTemporaryIn(dir.path()));
}

// A memo reference beyond the end of the memo file: the error names the memo
// file, and the partner table and its memo file stay as they were.
TEST_F(Frame, DamagedMemoBlockLeavesThePartnerTableWhole) {
  plat::Layout old(partnerLayout(false).begin(), partnerLayout(false).begin() + 52);
  const std::string path = dir / "KD.DBF";
  OldRecord first, second;
  first.values.assign(52, "");
  first.values[0] = "00001";
  first.values[33] = "prvi";
  second = first;
  second.values[0] = "00002";
  second.values[33] = "drugi";
  writeOldTable(path, old, {first, second});
  // Point the second record's memo field far past the memo file's end.
  std::string table = readFileBytes(path);
  const auto raw = readRawTable(path);
  const std::size_t memoOffset = static_cast<std::size_t>(
      raw.headerLen + raw.recordLen + raw.offsets[static_cast<std::size_t>(raw.index("OPIS"))]);
  table.replace(memoOffset, 10, "      9999");
  writeFileBytes(path, table);
  const std::string memo = readFileBytes(dir / "KD.DBT");

  try {
    NAPRAVIKD(path);
    ADD_FAILURE() << "the damaged memo block went unnoticed";
  } catch (const plat::RuntimeError& e) {
    EXPECT_NE(e.info().file.find("KD.DBT"), std::string::npos) << e.info().file;
  }
  plat::DBCLOSEALL();

  EXPECT_EQ(readFileBytes(path), table);
  EXPECT_EQ(readFileBytes(dir / "KD.DBT"), memo);
  EXPECT_FALSE(fileExists(dir / "KD.FPT"));
  EXPECT_FALSE(fileExists(dir / "KD_PB.NTX"));
  EXPECT_FALSE(fileExists(dir / "OLD_KD.DBF"));
  EXPECT_FALSE(anyTemporaryIn(dir.path()));
}

// Folders are upper-cased in a..z only: the bytes a code page would also
// raise stay, so the working copy lies in the table's own folder and the
// migration goes through under either choice.
TEST_F(Frame, WorkingCopyStaysInFoldersWithCodePageSensitiveBytes) {
  const struct {
    const char* folder;
    int choice;
  } cases[] = {{"dir~1{x}`", 1}, {"mapa \xD0\xF0", 2}, {"lower", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    setChoice(c.choice);
    const std::string folder = dir / c.folder;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string path = folder + "\\stanica.dbf";
    writeOldTable(path, kOldWorkstation, {station("007")});

    EXPECT_EQ(NAPRAVISTANICA(path), MigrationOutcome::Migrated);

    auto t = readRawTable(path);
    EXPECT_EQ(t.fields.size(), 17u);
    EXPECT_EQ(t.field(0, "BROJ"), "007");
    EXPECT_FALSE(fileExists(folder + "\\OLD_STAN.DBF"));
  }
}

TEST_F(Frame, RecordImageByPosition) {
  writeOldTable(dir / "A.DBF", {{"X", 'C', 3, 0}, {"N", 'N', 5, 1}}, {OldRecord{{"abc", "12.5"}, false}});
  plat::DBCREATE(dir / "B.DBF", {{"Y", 'C', 2, 0}, {"M", 'N', 6, 2}, {"Z", 'C', 4, 0}});
  plat::DBSELECTAREA("1");
  ASSERT_TRUE(OTVORI(dir / "A.DBF"));
  plat::Array image = RECREAD();
  ASSERT_EQ(image.size(), 2u);
  EXPECT_EQ(image[0].chr(), "abc");
  EXPECT_EQ(image[1].num(), 12.5);
  plat::DBSELECTAREA("2");
  ASSERT_TRUE(OTVORI(dir / "B.DBF"));
  plat::DBAPPEND();
  RECWRITE(image);
  plat::DBCLOSEALL();
  auto t = readRawTable(dir / "B.DBF");
  EXPECT_EQ(t.field(0, "Y"), "ab");
  EXPECT_EQ(t.field(0, "M"), " 12.50");
  EXPECT_EQ(t.field(0, "Z"), "    ");
}

TEST_F(Frame, OpenFollowsTheCodePageChoiceAndSkipsHiddenTables) {
  writeOldTable(dir / "A.DBF", {{"X", 'C', 3, 0}}, {});
  setChoice(1);
  plat::DBSELECTAREA("1");
  ASSERT_TRUE(OTVORI(dir / "A.DBF"));
  EXPECT_EQ(plat::processCodePage(), plat::CodePage::HR437);
  setChoice(2);
  ASSERT_TRUE(OTVORI(dir / "A.DBF"));
  EXPECT_EQ(plat::processCodePage(), plat::CodePage::HR852);
  plat::DBCLOSEALL();

  SetFileAttributesA((dir / "A.DBF").c_str(), FILE_ATTRIBUTE_HIDDEN);
  setChoice(1);
  EXPECT_FALSE(OTVORI(dir / "A.DBF"));
  EXPECT_FALSE(OTVORI(dir / "MISSING.DBF"));
  EXPECT_EQ(plat::processCodePage(), plat::CodePage::HR852);
  EXPECT_FALSE(plat::USED());
  EXPECT_TRUE(anyFileAt(dir / "A.DBF"));
  EXPECT_FALSE(anyFileAt(dir / "MISSING.DBF"));
  EXPECT_FALSE(anyFileAt(dir.path()));
}

// The backup copy lands below the tool's folder, keeps the source's path
// without its drive and its time stamp, and replaces an earlier copy.
TEST_F(Frame, BackupMirrorsThePathBelowTheToolsFolder) {
  const std::string source = dir / "KD.DBF";
  writeFileBytes(source, "first");
  const std::string target = backupTargetOf(toolFolder(), source);
  BACKUP(source);
  EXPECT_EQ(readFileBytes(target), "first");
  writeFileBytes(source, "second version");
  BACKUP(source);
  EXPECT_EQ(readFileBytes(target), "second version");
  EXPECT_NE(dir.log().find(" : Backup " + source + "->" + target + "\t\r\n"), std::string::npos) << dir.log();

  // The tree below the test program's folder goes again.
  testing::removeBackupTree(target);
}

}  // namespace
}  // namespace dorvest
