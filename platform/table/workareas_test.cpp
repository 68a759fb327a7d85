// Work areas over real files: selection, the exclusive open and NETERR,
// navigation with deleted records hidden, append by name, pack.
#include "platform/table/workareas.h"

#include <gtest/gtest.h>

#include "platform/os/file.h"
#include "platform/table/codepage.h"
#include "platform/table/settings.h"
#include "tests/support/table_test_support.h"

namespace plat {
namespace {

using testing::errorKindOf;
using testing::le16;
using testing::le32;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct DeletedHidden {
  explicit DeletedHidden(bool on) { SET_DELETED(on); }
  ~DeletedHidden() { SET_DELETED(false); }
};

// Creates a table with one C field "K" and records of the given keys; a key
// starting with '*' is appended and then marked deleted.
void makeTable(const std::string& path, const std::vector<std::string>& keys, const Layout& extra = {}) {
  Layout l = {{"K", 'C', 4, 0}};
  l.insert(l.end(), extra.begin(), extra.end());
  DBCREATE(path, l);
  DBUSEAREA(false, "", path, "", false, false, "");
  for (const std::string& k : keys) {
    DBAPPEND();
    bool del = !k.empty() && k[0] == '*';
    FIELDPUT(1, Value::chr(del ? k.substr(1) : k));
    if (del) DBDELETE();
  }
  DBCLOSEAREA();
}

std::vector<std::string> visibleKeys() {
  std::vector<std::string> keys;
  for (DBGOTOP(); !DBEOF(); DBSKIP()) keys.push_back(FIELDGET(1).chr().substr(0, FIELDGET(1).chr().find(' ')));
  return keys;
}

TEST(WorkAreas, AreasByNameAndCloseAll) {
  TempDir tmp;
  makeTable(tmp.file("a.dbf"), {"1"});
  makeTable(tmp.file("b.dbf"), {"1", "2"});
  DBSELECTAREA("2");
  DBUSEAREA(false, "", tmp.file("a.dbf"), "", true, true, "");
  DBSELECTAREA("100");
  DBUSEAREA(false, "", tmp.file("b.dbf"), "", true, true, "");
  EXPECT_EQ(currentTable().alias(), "B");
  EXPECT_EQ(RECCOUNT(), 2u);
  DBSELECTAREA("2");
  EXPECT_EQ(RECCOUNT(), 1u);
  DBSELECTAREA("3");
  EXPECT_FALSE(USED());
  EXPECT_TRUE(DBSTRUCT().empty());
  EXPECT_EQ(errorKindOf([] { RECCOUNT(); }), ErrorKind::NoTable);
  DBCLOSEAREA();  // nothing happens on an empty area
  // Reusing an area closes what it held.
  DBSELECTAREA("2");
  DBUSEAREA(false, "", tmp.file("b.dbf"), "", true, true, "");
  EXPECT_EQ(RECCOUNT(), 2u);
  DBCLOSEALL();
  EXPECT_EQ(currentAreaName(), "1");
  DBSELECTAREA("100");
  EXPECT_FALSE(USED());
}

TEST(WorkAreas, StructureQueries) {
  TempDir tmp;
  makeTable(tmp.file("s.dbf"), {}, {{"IZNOS_1", 'N', 12, 2}, {"OPIS", 'M', 10, 0}, {"DAN", 'D', 8, 0}});
  DBUSEAREA(false, "", tmp.file("s.dbf"), "", false, false, "");
  Layout expected = {{"K", 'C', 4, 0}, {"IZNOS_1", 'N', 12, 2}, {"OPIS", 'M', 10, 0}, {"DAN", 'D', 8, 0}};
  EXPECT_EQ(DBSTRUCT(), expected);
  EXPECT_EQ(FCOUNT(), 4);
  EXPECT_EQ(FIELDNAME(2), "IZNOS_1");
  EXPECT_EQ(FIELDNAME(5), "");
  EXPECT_EQ(FIELDPOS("iznos_1"), 2);
  EXPECT_EQ(FIELDPOS("NONE"), 0);
  EXPECT_TRUE(DBEOF());
  EXPECT_TRUE(DBBOF());
  EXPECT_EQ(RECNO(), 1u);
}

TEST(WorkAreas, SharingViolationSetsNetErrAndOpensNothing) {
  TempDir tmp;
  std::string path = tmp.file("kd.dbf");
  DBCREATE(path, {{"OPIS", 'M', 10, 0}});
  DBSELECTAREA("1");
  DBUSEAREA(false, "", path, "", false, false, "");
  ASSERT_TRUE(USED());
  EXPECT_FALSE(NETERR());

  DBSELECTAREA("2");
  DBUSEAREA(false, "", path, "", false, false, "");  // exclusive, held by area 1
  EXPECT_TRUE(NETERR());
  EXPECT_FALSE(USED());
  DBUSEAREA(false, "", path, "", true, true, "");   // shared read-only: refused as well
  EXPECT_TRUE(NETERR());
  DBSELECTAREA("1");
  DBCLOSEAREA();

  // Only the memo file held: the same soft failure, and the table is let go.
  {
    File memo = File::open(tmp.file("kd.fpt"), FileAccess::Read, FileShare::Exclusive);
    DBUSEAREA(false, "", path, "", false, false, "");
    EXPECT_TRUE(NETERR());
    EXPECT_FALSE(USED());
    File table = File::open(path, FileAccess::ReadWrite, FileShare::Exclusive);  // not left open
  }
  DBUSEAREA(false, "", path, "", false, false, "");
  EXPECT_FALSE(NETERR());
  EXPECT_TRUE(USED());
  DBCLOSEAREA();

  // A missing memo file, a missing table: hard errors, NETERR stays clear.
  std::filesystem::remove(tmp.file("kd.fpt"));
  EXPECT_EQ(errorKindOf([&] { DBUSEAREA(false, "", path, "", false, false, ""); }), ErrorKind::IOError);
  EXPECT_FALSE(NETERR());
  EXPECT_FALSE(USED());
  EXPECT_EQ(errorKindOf([&] { DBUSEAREA(false, "", tmp.file("none.dbf"), "", false, false, ""); }),
            ErrorKind::IOError);
  EXPECT_FALSE(NETERR());
}

TEST(WorkAreas, ReadOnlyOpenRefusesWrites) {
  TempDir tmp;
  makeTable(tmp.file("r.dbf"), {"1"});
  std::string before = readFile(tmp.file("r.dbf"));
  DBUSEAREA(false, "", tmp.file("r.dbf"), "", true, true, "");
  EXPECT_EQ(errorKindOf([] { DBAPPEND(); }), ErrorKind::IOError);
  EXPECT_EQ(errorKindOf([] { FIELDPUT(1, Value::chr("x")); }), ErrorKind::IOError);
  EXPECT_EQ(errorKindOf([] { __DBPACK(); }), ErrorKind::IOError);
  DBCLOSEAREA();
  EXPECT_EQ(readFile(tmp.file("r.dbf")), before);
}

TEST(WorkAreas, TableCodePageOrTheProcessPage) {
  TempDir tmp;
  makeTable(tmp.file("c.dbf"), {"1"});
  std::string saved = SETCODEPAGE("HR852");
  DBUSEAREA(false, "", tmp.file("c.dbf"), "", false, false, "");
  EXPECT_EQ(currentTable().codePage(), CodePage::HR852);
  DBUSEAREA(false, "", tmp.file("c.dbf"), "", false, false, "HR437");
  EXPECT_EQ(currentTable().codePage(), CodePage::HR437);
  DBCLOSEAREA();
  SETCODEPAGE(saved);
}

TEST(Navigation, DeletedRecordsHiddenOnlyWhenSet) {
  TempDir tmp;
  makeTable(tmp.file("n.dbf"), {"*1", "2", "*3", "4", "*5"});
  DBUSEAREA(false, "", tmp.file("n.dbf"), "", false, false, "");
  EXPECT_EQ(visibleKeys(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  DeletedHidden on(true);
  EXPECT_EQ(visibleKeys(), (std::vector<std::string>{"2", "4"}));
  DBGOTOP();
  EXPECT_EQ(RECNO(), 2u);
  EXPECT_FALSE(DBBOF());
  DBSKIP(-1);  // nothing visible before: BOF, on the first visible record
  EXPECT_TRUE(DBBOF());
  EXPECT_EQ(RECNO(), 2u);
  DBSKIP(2);
  EXPECT_TRUE(DBEOF());
  EXPECT_EQ(RECNO(), 6u);
  DBSKIP(-1);
  EXPECT_EQ(RECNO(), 4u);
  DBGOTO(3);  // goto ignores the setting
  EXPECT_EQ(RECNO(), 3u);
  EXPECT_TRUE(DELETED());
  DBGOTO(99);
  EXPECT_TRUE(DBEOF());
  EXPECT_EQ(RECCOUNT(), 5u);
  DBCLOSEAREA();

  makeTable(tmp.file("all.dbf"), {"*1", "*2"});
  DBUSEAREA(false, "", tmp.file("all.dbf"), "", false, false, "");
  EXPECT_TRUE(DBEOF());
  EXPECT_TRUE(DBBOF());
}

TEST(AppendByName, FieldsMatchedByNameLiveRecordsOnly) {
  TempDir tmp;
  DeletedHidden on(true);
  // An old 0x83-style source is not needed here: names, types and widths differ.
  std::string source = tmp.file("old.dbf");
  DBCREATE(source, {{"naziv", 'C', 6, 0}, {"iznos", 'N', 7, 3}, {"stari", 'C', 3, 0}, {"opis", 'M', 10, 0},
                    {"kol", 'N', 5, 0}, {"dan", 'D', 8, 0}, {"ok", 'L', 1, 0}});
  DBUSEAREA(false, "", source, "", false, false, "");
  for (int i = 1; i <= 4; ++i) {
    DBAPPEND();
    FIELDPUT(1, Value::chr("Ime" + std::to_string(i) + "xx"));
    FIELDPUT(2, Value::num(i + 0.1255));
    FIELDPUT(3, Value::chr("OLD"));
    FIELDPUT(4, Value::chr(i == 3 ? "" : "tekst " + std::to_string(i)));
    FIELDPUT(5, Value::num(i * 100));
    FIELDPUT(6, Value::date(Date::fromYmd(2000 + i, 1, 2)));
    FIELDPUT(7, Value::logical(i % 2 == 0));
    if (i == 2) DBDELETE();
  }
  DBCLOSEAREA();

  std::string target = tmp.file("new.dbf");
  DBCREATE(target, {{"NAZIV", 'C', 4, 0}, {"IZNOS", 'N', 8, 2}, {"NOVO", 'C', 3, 0}, {"OPIS", 'M', 10, 0},
                    {"KOL", 'N', 5, 0}, {"DAN", 'D', 8, 0}, {"OK", 'L', 1, 0}});
  DBSELECTAREA("2");
  DBUSEAREA(false, "", target, "", false, false, "");
  __DBAPP(source);
  EXPECT_EQ(RECCOUNT(), 3u);
  DBCLOSEAREA();

  std::string b = readFile(target);
  std::size_t hdr = le16(b, 8), rl = le16(b, 10);
  // flag, NAZIV cut, IZNOS re-rounded, NOVO blank, OPIS new block, KOL, DAN, OK
  EXPECT_EQ(b.substr(hdr, rl), std::string(" ") + "Ime1" + "    1.13" + "   " + "        16" + "  100" + "20010102" + "F");
  EXPECT_EQ(b.substr(hdr + rl, rl), std::string(" ") + "Ime3" + "    3.13" + "   " + "          " + "  300" + "20030102" + "F");
  EXPECT_EQ(b.substr(hdr + 2 * rl, rl), std::string(" ") + "Ime4" + "    4.13" + "   " + "        17" + "  400" + "20040102" + "T");
  DBUSEAREA(false, "", target, "", false, true, "");
  DBGOTO(3);
  EXPECT_EQ(FIELDGET(4).chr(), "tekst 4");
  // The source was opened shared and read-only, and is closed again.
  File check = File::open(source, FileAccess::ReadWrite, FileShare::Exclusive);
}

TEST(AppendByName, OldDbtTextsMoveIntoTheNewFpt) {
  TempDir tmp;
  DeletedHidden on(true);
  testing::OldTable old = testing::oldPartnerFixture();  // BROJ C5, OPIS M10; record 3 deleted
  writeFile(tmp.file("old_kd.dbf"), old.dbf);
  writeFile(tmp.file("old_kd.dbt"), old.dbt);
  std::string target = tmp.file("kd.dbf");
  DBCREATE(target, {{"BROJ", 'C', 5, 0}, {"OPIS", 'M', 10, 0}, {"NAZIV1", 'C', 40, 0}});
  DBSELECTAREA("2");
  DBUSEAREA(false, "", target, "", false, false, "HR852");
  __DBAPP(tmp.file("old_kd"));
  ASSERT_EQ(RECCOUNT(), 2u);
  DBGOTOP();
  EXPECT_EQ(FIELDGET(1).chr(), "00001");
  EXPECT_EQ(FIELDGET(2).chr(), "Prvi tekst");
  EXPECT_EQ(FIELDGET(3).chr(), std::string(40, ' '));
  DBSKIP();
  EXPECT_EQ(FIELDGET(2).chr(), std::string(600, 'L'));
  DBCLOSEAREA();
  // The old files are as they were: the source was only read.
  EXPECT_EQ(readFile(tmp.file("old_kd.dbf")), old.dbf);
  EXPECT_EQ(readFile(tmp.file("old_kd.dbt")), old.dbt);
}

TEST(AppendByName, AValueThatDoesNotFitStopsBeforeItsRecord) {
  TempDir tmp;
  std::string source = tmp.file("src.dbf");
  DBCREATE(source, {{"IZNOS", 'N', 10, 2}, {"OPIS", 'M', 10, 0}});
  DBUSEAREA(false, "", source, "", false, false, "");
  for (double v : {1.0, 22.0, 333333.0}) {
    DBAPPEND();
    FIELDPUT(1, Value::num(v));
    FIELDPUT(2, Value::chr("memo"));
  }
  DBCLOSEAREA();
  std::string target = tmp.file("dst.dbf");
  DBCREATE(target, {{"OPIS", 'M', 10, 0}, {"IZNOS", 'N', 5, 2}});
  DBUSEAREA(false, "", target, "", false, false, "");
  std::string what;
  EXPECT_EQ(errorKindOf([&] { __DBAPP(source); }, nullptr, &what), ErrorKind::DataWidth);
  EXPECT_NE(what.find("record 3"), std::string::npos) << what;
  EXPECT_EQ(RECCOUNT(), 2u);  // the first two carried, nothing of the third
  DBCLOSEAREA();
  EXPECT_EQ(readFile(tmp.file("dst.fpt")).size(), 1024u + 2 * 64);
}

// An index that only records its rebuilds.
class CountingIndex : public OpenIndex {
 public:
  explicit CountingIndex(std::vector<std::string>* log) : log_(log) {}
  const std::string& path() const override { return path_; }
  void rebuild(RecordSource& table) override {
    std::string keys;
    for (std::uint32_t r = 1; r <= table.recCount(); ++r) {
      table.goTo(r);
      keys += table.fieldValue(0).chr().substr(0, 1);
    }
    log_->push_back(keys);
  }

 private:
  std::vector<std::string>* log_;
  std::string path_ = "counting.ntx";
};

TEST(Pack, RemovesDeletedRecordsAndRebuildsIndexes) {
  TempDir tmp;
  std::string path = tmp.file("p.dbf");
  makeTable(path, {"1", "*2", "3", "*4", "5"}, {{"OPIS", 'M', 10, 0}});
  DBUSEAREA(false, "", path, "", false, false, "");
  std::vector<std::string> rebuilds;
  currentIndexes().push_back(std::make_unique<CountingIndex>(&rebuilds));
  __DBPACK();
  EXPECT_EQ(rebuilds, std::vector<std::string>{"135"});
  EXPECT_EQ(RECCOUNT(), 3u);
  EXPECT_EQ(RECNO(), 1u);
  DBCLOSEAREA();  // nothing written since the pack: no further rebuild
  EXPECT_EQ(rebuilds.size(), 1u);

  std::string b = readFile(path);
  std::size_t hdr = le16(b, 8), rl = le16(b, 10);
  EXPECT_EQ(le32(b, 4), 3u);
  EXPECT_EQ(b.size(), hdr + 3 * rl + 1);
  EXPECT_EQ(b[14], 0);  // never marked incomplete
  EXPECT_EQ(b.substr(hdr, 1 + 4), " 1   ");
  EXPECT_EQ(b.substr(hdr + rl, 1 + 4), " 3   ");
  EXPECT_EQ(b.substr(hdr + 2 * rl, 1 + 4), " 5   ");

  // A pack needs the table exclusively.
  DBUSEAREA(false, "", path, "", true, false, "");
  EXPECT_EQ(errorKindOf([] { __DBPACK(); }), ErrorKind::InvalidArgument);
}

TEST(Pack, WithoutDeletedRecordsRebuildsIndexesOnlyWhenTheTableWasWritten) {
  TempDir tmp;
  std::string path = tmp.file("n.dbf");
  makeTable(path, {"1", "2"});
  DBUSEAREA(false, "", path, "", false, false, "");
  std::vector<std::string> rebuilds;
  currentIndexes().push_back(std::make_unique<CountingIndex>(&rebuilds));
  __DBPACK();
  EXPECT_TRUE(rebuilds.empty());
  FIELDPUT(1, Value::chr("3"));
  __DBPACK();
  EXPECT_EQ(rebuilds, std::vector<std::string>{"32"});
  DBCLOSEAREA();
  EXPECT_EQ(rebuilds.size(), 1u);
}

TEST(Pack, LargeTableKeepsOrderAcrossChunks) {
  TempDir tmp;
  std::string path = tmp.file("big.dbf");
  DBCREATE(path, {{"N", 'N', 6, 0}, {"PAD", 'C', 200, 0}});
  DBUSEAREA(false, "", path, "", false, false, "");
  for (int i = 1; i <= 12000; ++i) {
    DBAPPEND();
    FIELDPUT(1, Value::num(i));
    if (i % 3 == 0) DBDELETE();
  }
  __DBPACK();
  ASSERT_EQ(RECCOUNT(), 8000u);
  int expect = 1;
  for (DBGOTOP(); !DBEOF(); DBSKIP(), ++expect) {
    if (expect % 3 == 0) ++expect;
    ASSERT_EQ(FIELDGET(1).num(), expect);
    ASSERT_FALSE(DELETED());
  }
}

TEST(Indexes, WritesWhileIndexesAreOpenRebuildThemAtClose) {
  TempDir tmp;
  std::string path = tmp.file("i.dbf");
  makeTable(path, {"1"});
  DBUSEAREA(false, "", path, "", false, false, "");
  std::vector<std::string> rebuilds;
  currentIndexes().push_back(std::make_unique<CountingIndex>(&rebuilds));
  DBAPPEND();
  FIELDPUT(1, Value::chr("2"));
  DBCLOSEAREA();
  EXPECT_EQ(rebuilds, std::vector<std::string>{"12"});
}

}  // namespace
}  // namespace plat
