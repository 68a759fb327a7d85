// One migration run over a grid of tables in different states: which are
// converted, which are left byte for byte as they were (and so neither packed
// nor reindexed), what the log says, and the completion marker.
#include "dorvest/run/run.h"

#include <gtest/gtest.h>

#include "dorvest/core/layouts.h"
#include "dorvest/core/path_split.h"
#include "dorvest/run/backup.h"
#include "dorvest/startup/form.h"
#include "platform/table/table_names.h"
#include "tests/support/old_tables_test_support.h"

namespace dorvest {
namespace {

using testing::fileExists;
using testing::OldRecord;
using testing::readFileBytes;
using testing::readRawTable;
using testing::removeBackupTree;
using testing::TempFolder;
using testing::writeFileBytes;
using testing::writeOldTable;

// Five fields under the name AGRUPA.DBF is the case the run converts; the test expects the table
// to come out with twelve fields, while the three-field AGRUPA.DBF in folder "d" is skipped.
const plat::Layout kOldAssetGroups = {
    {"F1", 'C', 8, 0}, {"F2", 'C', 30, 0}, {"F3", 'N', 6, 2}, {"F4", 'C', 1, 0}, {"F5", 'C', 20, 0}};

// Only the first field gets a value; the other fields keep whatever OldRecord gives them by
// default.
OldRecord firstField(const std::string& value, bool deleted = false) {
  OldRecord r;
  r.values = {value};
  r.deleted = deleted;
  return r;
}

// Each table gets its own subfolder, so two tables named AGRUPA.DBF can stand side by side; the
// result of CreateDirectoryA is not checked.
std::string folderIn(const TempFolder& dir, const char* name) {
  const std::string folder = dir / name;
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

TEST(Run, ConvertsOldTablesAndLeavesEveryOtherTableAsItWas) {
  plat::setDeletedHidden(true);
  plat::setDateFormat("dd.mm.yy");
  // Releasing "Form" at the end of a run would otherwise end the process, and the test with it.
  plat::ui::setMainReleaseEndsProcess(false);
  TempFolder dir;

  // Converted: an asset-group table with a deleted record.
  const std::string agrupa = folderIn(dir, "a") + "\\AGRUPA.DBF";
  writeOldTable(agrupa, kOldAssetGroups, {firstField("G1"), firstField("G2", true), firstField("G3")});
  // Already migrated: a units table in the new layout holding a deleted record.
  const std::string migrated = folderIn(dir, "b") + "\\JEDINICA.DBF";
  writeOldTable(migrated, unitsLayout(false), {firstField("00001", true)});
  // A plain partner table whose working copy is taken: left alone, no
  // partner-group table beside it.
  const std::string stuck = folderIn(dir, "c") + "\\KD.DBF";
  // The first 52 fields of the new partner layout serve as the old partner table.
  plat::Layout oldPartner(partnerLayout(false).begin(), partnerLayout(false).begin() + 52);
  writeOldTable(stuck, oldPartner, {firstField("00002"), firstField("00003", true)});
  // A file already holding the working copy's name makes the run refuse the rename ("Ne mogu
  // preimenovati"), so the table is left as it was.
  writeFileBytes(dir / "c\\OLD_KD.DBF", "interrupted");
  // An article-group table of the same name as the asset groups.
  const std::string articles = folderIn(dir, "d") + "\\AGRUPA.DBF";
  writeOldTable(articles, {{"A", 'C', 2, 0}, {"B", 'C', 2, 0}, {"C", 'C', 2, 0}}, {firstField("x", true)});

  // These byte snapshots are what "left as it was" is checked against.
  const std::string migratedBefore = readFileBytes(migrated), stuckBefore = readFileBytes(stuck),
                    articlesBefore = readFileBytes(articles);
  const std::string marker = toolFolder() + "\\GOTOV.TXT";
  // The marker is written beforehand so that the 19-byte check below proves the run replaced it.
  writeFileBytes(marker, "from an earlier run");

  // Row 5 names a missing file and row 6 is the nothing-found message row; the log must not
  // mention GONE.DBF. "/X" is not a start argument, but being non-empty it makes the run write the
  // marker.
  defineMainForm({{"1", agrupa, ""},
                  {"2", migrated, ""},
                  {"3", stuck, ""},
                  {"4", articles, ""},
                  {"5", dir / "GONE.DBF", ""},
                  {"", "Ne postoje datoteke za prebacivanje", ""}},
                 "/X");
  // Option 2 is what makes the log say "Kodna stranica 852".
  plat::ui::SETPROPERTY("Form", "radio1", "value", plat::Value::num(2));
  RADI("/X");

  auto converted = readRawTable(agrupa);
  EXPECT_EQ(converted.fields.size(), 12u);
  // Three records went in and G2 was deleted, so two remain and record 1 is G3, padded to the
  // eight characters of the old first field.
  ASSERT_EQ(converted.recCount, 2u);
  EXPECT_EQ(converted.field(1, "BROJ"), "G3      ");
  EXPECT_EQ(readFileBytes(migrated), migratedBefore);
  EXPECT_EQ(readFileBytes(stuck), stuckBefore);
  EXPECT_EQ(readFileBytes(dir / "c\\OLD_KD.DBF"), "interrupted");
  EXPECT_FALSE(fileExists(dir / "c\\KGRUPA.DBF"));
  EXPECT_EQ(readFileBytes(articles), articlesBefore);

  const std::string log = dir.log();
  // This finds the text only as a whole log line: it must follow " : " and end with a tab, CR and
  // LF.
  auto at = [&log](const std::string& text) { return log.find(" : " + text + "\t\r\n"); };
  const std::size_t start = at("Pocetak rada."), page = at("Kodna stranica 852"),
                    convert = at("Radim novu " + agrupa), copied = at("Kopirano zapisa:2"),
                    pack = at("Pakiram " + agrupa), already = at("Baza " + migrated + " je vec prebana."),
                    refused = log.find(" : Ne mogu preimenovati " + stuck + " u "),
                    other = at("Baza " + articles + " je baza grupa artikala, a ne osredn (preskoceno)."),
                    end = at("Kraj rada");
  for (std::size_t p : {start, page, convert, copied, pack, already, refused, other, end})
    EXPECT_NE(p, std::string::npos) << log;
  // The expected order follows the grid rows: agrupa, migrated, stuck, articles.
  EXPECT_TRUE(start < page && page < convert && convert < copied && copied < pack && pack < already &&
              already < refused && refused < other && other < end)
      << log;
  for (const std::string& untouched : {migrated, stuck, articles}) {
    EXPECT_EQ(log.find("Pakiram " + untouched), std::string::npos) << untouched;
    EXPECT_EQ(log.find("Reindeksiram " + untouched), std::string::npos) << untouched;
  }
  EXPECT_EQ(log.find("GONE.DBF"), std::string::npos);
  // A run this small shows an elapsed time of less than a minute.
  EXPECT_NE(log.find(" : Trajanje:00:00:"), std::string::npos);

  const std::string gotov = readFileBytes(marker);
  // The marker is 19 bytes: 8 characters, CR LF, 8 characters and an end byte of 0x1A.
  ASSERT_EQ(gotov.size(), 19u);
  EXPECT_EQ(gotov.substr(8, 2), "\r\n");
  EXPECT_EQ(gotov[18], '\x1A');
  DeleteFileA(marker.c_str());
  // The backups lie under the tool's folder, outside the temporary folder, so they are removed
  // here by hand.
  removeBackupTree(backupTargetOf(toolFolder(), agrupa));
  removeBackupTree(backupTargetOf(toolFolder(), plat::memoFileOf(stuck, "dbt", plat::ExtensionCase::AsGiven)));
  removeBackupTree(backupTargetOf(toolFolder(), stuck));
}

}  // namespace
}  // namespace dorvest
