// Work areas over real files: selection, the exclusive open and NETERR,
// navigation with deleted records hidden, append by name, pack.
#include "platform/table/workareas.h"

#include <gtest/gtest.h>

#include "platform/os/file.h"
#include "platform/table/codepage.h"
#include "platform/table/settings.h"
#include "tests/support/file_size_limit.h"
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

// The positional carry as the migrations write it: the record image of area
// "1" read field by field, a new record in area "2", the image written field
// by field. appendRecordByPosition must leave exactly what this leaves.
void carryByImage() {
  DBSELECTAREA("1");
  std::vector<Value> image;
  for (int i = 1; i <= FCOUNT(); ++i) image.push_back(FIELDGET(i));
  DBSELECTAREA("2");
  DBAPPEND();
  for (std::size_t i = 0; i < image.size(); ++i) FIELDPUT(static_cast<int>(i) + 1, image[i]);
}

// Carries every record of `source` into a new table of `layout` at `target`,
// by image or by the engine's record carry; the error text of a failure ("" when none).
std::string carryAll(const std::string& source, const std::string& target, const Layout& layout, bool byImage) {
  DBCREATE(target, layout);
  DBSELECTAREA("1");
  DBUSEAREA(false, "", source, "", true, true, "");
  DBSELECTAREA("2");
  DBUSEAREA(false, "", target, "", false, false, "");
  std::string failure;
  try {
    for (DBSELECTAREA("1"), DBGOTOP(); !DBEOF(); DBSELECTAREA("1"), DBSKIP()) {
      if (byImage) {
        carryByImage();
      } else {
        DBSELECTAREA("2");
        appendRecordByPosition("1");
      }
    }
  } catch (const RuntimeError& e) {
    failure = std::string(errorKindName(e.info().kind)) + ": " + e.info().description + " [" + e.info().operation +
              "]";
  }
  DBCLOSEALL();
  return failure;
}

// Replaces the bytes of field `at` (offset in the record, after the flag) of record `rec`.
void patchField(const std::string& path, std::uint32_t rec, std::size_t at, const std::string& bytes) {
  std::string b = readFile(path);
  b.replace(le16(b, 8) + (rec - 1) * le16(b, 10) + 1 + at, bytes.size(), bytes);
  writeFile(path, b);
}

TEST(AppendByPosition, LeavesTheBytesOfTheRecordImageWrittenFieldByField) {
  TempDir tmp;
  std::string source = tmp.file("src.dbf");
  // Offsets after the flag: A 0, B 6, C 13, D 16, E 26, F 31, G 39, H 40, I 48, J 68.
  const Layout from = {{"A", 'C', 6, 0},  {"B", 'N', 7, 3}, {"C", 'C', 3, 0}, {"D", 'M', 10, 0},
                       {"E", 'N', 5, 0},  {"F", 'D', 8, 0}, {"G", 'L', 1, 0}, {"H", 'F', 8, 2},
                       {"I", 'N', 20, 0}, {"J", 'C', 10, 0}};
  DBCREATE(source, from);
  DBUSEAREA(false, "", source, "", false, false, "");
  for (int i = 1; i <= 5; ++i) {
    DBAPPEND();
    FIELDPUT(1, Value::chr("Ime\x9F" + std::to_string(i)));
    FIELDPUT(2, Value::num(i * 1.0625 - 3));
    FIELDPUT(3, Value::chr("OLD"));
    FIELDPUT(4, Value::chr(i == 3 ? "" : "tekst " + std::to_string(i)));
    FIELDPUT(5, Value::num(i * 100 - 250));
    FIELDPUT(6, Value::date(i == 4 ? Date{} : Date::fromYmd(1990 + i, i, 2 * i)));
    FIELDPUT(7, Value::logical(i % 2 == 0));
    FIELDPUT(8, Value::num(i / 3.0, 8, 2));
    FIELDPUT(9, Value::num(i * 123456789.0));
    FIELDPUT(10, Value::chr(i == 5 ? "" : "zapis " + std::to_string(i)));
  }
  DBCLOSEAREA();
  // The loose forms other writers leave: leading zeros, a minus zero, digits
  // past what a double holds, a blank number, a broken date.
  patchField(source, 1, 26, "00012");
  patchField(source, 2, 26, "   -0");
  patchField(source, 3, 48, "12345678901234567891");
  patchField(source, 4, 26, "     ");
  patchField(source, 5, 31, "2024x102");
  patchField(source, 5, 40, "  1.2345");

  // Field i into field i: cut, widened, another number shape, the same shape,
  // a text into a memo field, and fewer target fields than the source has.
  const Layout to = {{"A", 'C', 4, 0},  {"B", 'N', 8, 2}, {"C", 'C', 5, 0}, {"D", 'M', 10, 0},
                     {"E", 'N', 5, 0},  {"F", 'D', 8, 0}, {"G", 'L', 1, 0}, {"H", 'F', 8, 2},
                     {"I", 'N', 20, 0}, {"J", 'M', 10, 0}};
  EXPECT_EQ(carryAll(source, tmp.file("image.dbf"), to, true), "");
  EXPECT_EQ(carryAll(source, tmp.file("record.dbf"), to, false), "");
  EXPECT_EQ(readFile(tmp.file("record.dbf")), readFile(tmp.file("image.dbf")));
  EXPECT_EQ(readFile(tmp.file("record.fpt")), readFile(tmp.file("image.fpt")));
  EXPECT_EQ(le32(readFile(tmp.file("record.dbf")), 4), 5u);

  // A value that does not fit, a type the field cannot take, and a source
  // field beyond the target's last: the same error, and the same fields
  // written before it.
  const Layout narrow = {{"A", 'C', 6, 0}, {"B", 'N', 5, 3}};
  const Layout mismatch = {{"A", 'C', 6, 0}, {"B", 'N', 7, 3}, {"C", 'N', 3, 0}};
  const Layout shorter = {{"A", 'C', 6, 0}, {"B", 'N', 7, 3}, {"C", 'C', 3, 0}, {"D", 'M', 10, 0}};
  for (const Layout& l : {narrow, mismatch, shorter}) {
    std::string byImage = carryAll(source, tmp.file("image.dbf"), l, true);
    std::string byRecord = carryAll(source, tmp.file("record.dbf"), l, false);
    EXPECT_NE(byImage, "");
    EXPECT_EQ(byRecord, byImage);
    EXPECT_EQ(readFile(tmp.file("record.dbf")), readFile(tmp.file("image.dbf"))) << byImage;
    EXPECT_EQ(readFile(tmp.file("record.fpt")), readFile(tmp.file("image.fpt"))) << byImage;
  }
}

// The per-field carry by name as the migrations write it: the values of the
// mapped fields read, a new record, each written into its target field.
std::string carryMappedAll(const std::string& source, const std::string& target, const Layout& layout,
                           const std::vector<int>& targets, bool byImage) {
  DBCREATE(target, layout);
  DBSELECTAREA("1");
  DBUSEAREA(false, "", source, "", true, true, "");
  DBSELECTAREA("2");
  DBUSEAREA(false, "", target, "", false, false, "");
  std::string failure;
  try {
    for (DBSELECTAREA("1"), DBGOTOP(); !DBEOF(); DBSELECTAREA("1"), DBSKIP()) {
      if (byImage) {
        std::vector<Value> values;
        for (std::size_t i = 0; i < targets.size(); ++i)
          values.push_back(targets[i] ? FIELDGET(static_cast<int>(i) + 1) : Value());
        DBSELECTAREA("2");
        DBAPPEND();
        for (std::size_t i = 0; i < targets.size(); ++i)
          if (targets[i]) FIELDPUT(targets[i], values[i]);
      } else {
        DBSELECTAREA("2");
        appendRecordMapped("1", targets);
      }
    }
  } catch (const RuntimeError& e) {
    failure = std::string(errorKindName(e.info().kind)) + ": " + e.info().description;
  }
  DBCLOSEALL();
  return failure;
}

TEST(AppendByPosition, AFieldMapCarriesLikeTheFieldByFieldCarryByName) {
  TempDir tmp;
  testing::OldTable old = testing::oldPartnerFixture();  // BROJ C5, OPIS M10 (DBT)
  old.dbf.replace(32 + 64 + 1 + 16 + 6, 10, "        99");  // record 2's memo beyond the file
  writeFile(tmp.file("old.dbf"), old.dbf);
  writeFile(tmp.file("old.dbt"), old.dbt);
  const Layout to = {{"NOVO", 'C', 3, 0}, {"OPIS", 'M', 10, 0}, {"BROJ", 'C', 8, 0}};
  // The memo field left out: its damaged reference is never read.
  EXPECT_EQ(carryMappedAll(tmp.file("old.dbf"), tmp.file("a.dbf"), to, {3, 0}, true), "");
  EXPECT_EQ(carryMappedAll(tmp.file("old.dbf"), tmp.file("b.dbf"), to, {3, 0}, false), "");
  EXPECT_EQ(readFile(tmp.file("b.dbf")), readFile(tmp.file("a.dbf")));
  EXPECT_EQ(readFile(tmp.file("b.fpt")), readFile(tmp.file("a.fpt")));
  // Fields in another order, the memo carried: the damage stops both at record 2.
  std::string byImage = carryMappedAll(tmp.file("old.dbf"), tmp.file("a.dbf"), to, {3, 2}, true);
  EXPECT_NE(byImage.find("record 2"), std::string::npos) << byImage;
  EXPECT_EQ(carryMappedAll(tmp.file("old.dbf"), tmp.file("b.dbf"), to, {3, 2}, false), byImage);
  EXPECT_EQ(readFile(tmp.file("b.dbf")), readFile(tmp.file("a.dbf")));
  EXPECT_EQ(readFile(tmp.file("b.fpt")), readFile(tmp.file("a.fpt")));
  // A target beyond the table's fields: FIELDPUT's error, after the fields before it.
  byImage = carryMappedAll(tmp.file("old.dbf"), tmp.file("a.dbf"), to, {1, 7}, true);
  EXPECT_NE(byImage, "");
  EXPECT_EQ(carryMappedAll(tmp.file("old.dbf"), tmp.file("b.dbf"), to, {1, 7}, false), byImage);
  EXPECT_EQ(readFile(tmp.file("b.dbf")), readFile(tmp.file("a.dbf")));
}

TEST(AppendByPosition, ADamagedMemoReferenceRaisesBeforeTheRecordIsAppended) {
  TempDir tmp;
  testing::OldTable old = testing::oldPartnerFixture();  // BROJ C5, OPIS M10
  old.dbf.replace(32 + 64 + 1 + 16 + 6, 10, "        99");  // record 2's memo beyond the file
  writeFile(tmp.file("old_kd.dbf"), old.dbf);
  writeFile(tmp.file("old_kd.dbt"), old.dbt);
  std::string failure =
      carryAll(tmp.file("old_kd.dbf"), tmp.file("kd.dbf"), {{"BROJ", 'C', 5, 0}, {"OPIS", 'M', 10, 0}}, false);
  EXPECT_NE(failure.find("record 2"), std::string::npos) << failure;
  EXPECT_EQ(le32(readFile(tmp.file("kd.dbf")), 4), 1u);  // only the first record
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

#ifndef _WIN32
// A write of appended records that fails (a full disk) is raised by the
// append that wrote them, naming the table; the close closes the table all
// the same.
TEST(WorkAreas, AFailedWriteOfAppendedRecordsIsRaisedAndTheCloseStillCloses) {
  TempDir tmp;
  const std::string path = tmp.file("full.dbf");
  DBCREATE(path, {{"NAZIV", 'C', 200, 0}});
  DBUSEAREA(false, "", path, "", false, false, "");
  // Two windows of the engine's record buffer and a few records more: the
  // first window fits below the limit, the second does not.
  const std::size_t perWindow = (1024 * 1024) / 201;
  testing_support::FileSizeLimit limit(1536 * 1024);
  ASSERT_TRUE(limit.active());
  bool raised = false;
  try {
    for (std::size_t i = 0; i < 2 * perWindow + 10; ++i) {
      DBAPPEND();
      FIELDPUT(1, Value::chr("x"));
    }
  } catch (const RuntimeError& e) {
    raised = true;
    EXPECT_EQ(e.info().file, path);
    EXPECT_EQ(e.info().kind, ErrorKind::IOError);
  }
  EXPECT_TRUE(raised) << "the failed write was not raised by the appends";
  try {
    DBCLOSEAREA();
  } catch (const RuntimeError&) {
    // the records still buffered fail again: the table closes all the same
  }
  EXPECT_FALSE(USED());
}
#endif

}  // namespace
}  // namespace plat
