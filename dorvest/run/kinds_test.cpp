// Each kind's migration over a small old table written byte by byte, checked
// on the bytes of the new table it leaves: one case a kind (and layout) in a
// table of cases, run by one test.
#include "dorvest/run/kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dorvest/core/layouts.h"
#include "dorvest/core/path_split.h"
#include "dorvest/core/printer_fix.h"
#include "tests/support/old_tables_test_support.h"

namespace dorvest {
namespace {

using testing::blanks;
using testing::fileExists;
using testing::OldRecord;
using testing::padded;
using testing::RawTable;
using testing::readFileBytes;
using testing::readRawTable;
using testing::writeOldTable;

// Copies the first count fields of layout, since the old layouts are built as prefixes of the new
// ones. count must be at most layout.size(), because the end iterator is formed by plain addition.
plat::Layout firstFields(const plat::Layout& layout, std::size_t count) {
  return plat::Layout(layout.begin(), layout.begin() + static_cast<std::ptrdiff_t>(count));
}

// Appends logFieldTail()'s fields after the given ones; every WithLogTail case builds its old
// layout this way.
plat::Layout withOldTail(plat::Layout layout) {
  layout.insert(layout.end(), logFieldTail().begin(), logFieldTail().end());
  return layout;
}

// A record given by field name; fields not named are blank.
OldRecord rec(const plat::Layout& layout, const std::map<std::string, std::string>& values,
              bool deleted = false) {
  // Gives one value per layout field, in layout order, so values line up with field positions. Map
  // entries that name no field of the layout are dropped. For example, rec(old, {{"BROJ", "003"}})
  // over an 11-field layout gives "003" followed by ten empty strings.
  OldRecord r;
  r.deleted = deleted;
  for (const plat::FieldDesc& f : layout) {
    auto it = values.find(f.name);
    r.values.push_back(it == values.end() ? std::string() : it->second);
  }
  return r;
}

// The text of a memo field of the new table's first record, read through the engine.
std::string memoOfFirstRecord(const std::string& table, const char* field) {
  // Memo text lives in a separate file that readRawTable's field bytes do not show, so it is read
  // through the engine in area "9" with code page "HR852". The area is closed again before
  // returning.
  plat::DBSELECTAREA("9");
  plat::DBUSEAREA(false, "", table, "", true, true, "HR852");
  std::string text = plat::FIELDGET(plat::FIELDPOS(field)).chr();
  plat::DBCLOSEAREA();
  return text;
}

// Checks the four header values readRawTable exposes: version byte, header length, record length
// and record count.
void expectSizes(const RawTable& t, int version, int headerLen, int recordLen, std::uint32_t records) {
  EXPECT_EQ(t.version, version);
  EXPECT_EQ(t.headerLen, headerLen);
  EXPECT_EQ(t.recordLen, recordLen);
  EXPECT_EQ(t.recCount, records);
}

// What a migration must leave: the new table's sizes and field bytes, the
// memo texts the engine reads back, the files beside it and the log's count.
struct FieldIs {
  // Deleted old records are not carried over, so in the workstations case record 1 is the old
  // third record, BROJ "003".
  std::size_t record;  // from 0, among the records the new table holds
  const char* field;
  std::string bytes;
};

// One kind's case: the old table to write, the migration to run on it and what the new table must
// then hold. Empty vectors, a null logLine, an empty memoSetAside and a zero oldFields each skip
// their check. version defaults to 0x03, and the partner cases set 0xF5.
struct KindCase {
  const char* name = "";
  const char* table = "";  // its file name in the test's folder
  plat::Layout old;
  std::vector<OldRecord> records;
  std::function<MigrationOutcome(const std::string&)> migrate;
  int version = 0x03;
  int headerLen = 0;
  int recordLen = 0;
  std::uint32_t count = 0;
  std::vector<FieldIs> fields;
  std::vector<const char*> blankFields;                    // of the first record, blank over their width
  std::vector<std::pair<const char*, std::string>> memos;  // of the first record: field, text
  std::vector<const char*> present;
  std::vector<const char*> absent;
  const char* logLine = nullptr;  // found in Izlaz.log
  const char* memoSetAside = "";  // the old memo file whose bytes OLD_KON.DBT keeps
  std::size_t oldFields = 0;      // the old layout's field count, when the case builds it up
  std::vector<std::pair<std::size_t, const char*>> fieldNames;  // position in the new layout, name
};

// Sets the three identifying fields; every expectation keeps its default until the case fills it
// in.
KindCase kindCase(const char* name, const char* table, plat::Layout old) {
  KindCase c;
  c.name = name;
  c.table = table;
  c.old = std::move(old);
  return c;
}

// Eleven old fields and three records, the second deleted, so the count is 2 and the old third
// record becomes new record 1. PORT1 "2" comes back right-aligned in three bytes as "  2". No
// OLD_STAN.DBF working copy may remain.
KindCase workstations() {
  KindCase c = kindCase("Workstations", "STANICA.DBF", firstFields(workstationLayout(), 11));
  const plat::Layout& old = c.old;
  c.records = {
      rec(old, {{"BROJ", "001"}, {"NAZIV", "Blagajna \x9F\xE7\xA7"}, {"PORT1", "2"}, {"PRINTER", "1"}}),
      rec(old, {{"BROJ", "002"}}, /*deleted=*/true),
      rec(old, {{"BROJ", "003"}, {"NAZIV", "Skladi\xE7te"}, {"PORT3", "7"}})};
  c.migrate = NAPRAVISTANICA;
  c.headerLen = 578, c.recordLen = 79, c.count = 2;
  c.fields = {{0, "BROJ", "001"},
              {0, "NAZIV", padded("Blagajna \x9F\xE7\xA7", 30)},
              {0, "PORT1", "  2"},
              {1, "BROJ", "003"},
              {1, "PORT3", "  7"}};
  // The six new ports are set to one.
  for (std::size_t r = 0; r < 2; ++r)
    for (const char* port : {"PORT4", "PORT5", "PORT6", "PORT7", "PORT8", "PORT9"})
      c.fields.push_back({r, port, "  1"});
  c.absent = {"OLD_STAN.DBF"};
  // Log lines differ by kind: here "zapisa 2" has a space, while the partner, unit and asset-group
  // kinds write "zapisa:2" with a colon.
  c.logLine = " : Kopirano zapisa 2\t\r\n";
  return c;
}

// Printers get their codes by printer code and name.
KindCase printers() {
  // Ten leading fields, then the layout's positions 10 to 42, make 43 fields in all; oldFields
  // makes the test assert that count before writing.
  plat::Layout old = firstFields(printerLayout(), 10);
  for (std::size_t i = 10; i < 43; ++i) old.push_back(printerLayout()[i]);  // KOD01 .. KOD33
  KindCase c = kindCase("Printers", "PRINTER.DBF", old);
  c.oldFields = 43;
  // Records 0 and 2 share STAMPAC "H" yet must differ. Record 0 gets TIP_KOD "L" and the PCL codes
  // in KOD38 and KOD39. Record 2, named "DosPrinter lpt1", gets "P", the DOS codes and a blanked
  // KOD26. STAMPAC "E" gives "9" with KOD38 blank, and an unknown "x" gives a blank TIP_KOD.
  c.records = {rec(old, {{"BROJ", "1"}, {"NAZIV", "HP LaserJet 4"}, {"STAMPAC", "H"}, {"KOD10", "027 069"}}),
               rec(old, {{"BROJ", "2"}, {"NAZIV", "Epson LQ"}, {"STAMPAC", "E"}, {"KOD10", "027 064"}}),
               rec(old, {{"BROJ", "3"}, {"NAZIV", "DosPrinter lpt1"}, {"STAMPAC", "H"}, {"KOD26", "abc"}}),
               rec(old, {{"BROJ", "4"}, {"NAZIV", "Nepoznat"}, {"STAMPAC", "x"}})};
  c.migrate = NAPRAVIPRINTER;
  c.headerLen = 2114, c.recordLen = 3139, c.count = 4;
  // Every record, whatever its printer, is expected to get VRSTA "L".
  for (std::size_t r = 0; r < 4; ++r) c.fields.push_back({r, "VRSTA", "L"});
  c.fields.insert(c.fields.end(), {{0, "TIP_KOD", "L"},
                                   {0, "KOD38", padded(kPclLandscape, 60)},
                                   {0, "KOD39", padded(kPclPortrait, 60)},
                                   {0, "KOD10", padded("027 069", 60)},
                                   {1, "TIP_KOD", "9"},
                                   {1, "KOD38", blanks(60)},
                                   {1, "KOD10", padded("027 064", 60)},
                                   {2, "TIP_KOD", "P"},
                                   {2, "KOD26", blanks(60)},
                                   {2, "KOD38", padded(kDosLandscape, 60)},
                                   {2, "KOD39", padded(kDosPortrait, 60)},
                                   {3, "TIP_KOD", " "}});
  c.absent = {"OLD_PRIN.DBF"};
  c.logLine = " : Kopirano zapisa 4\t\r\n";
  return c;
}

// The plain partner layout: by position, the misplaced name field repaired,
// the memo texts moved into the new memo file, the two new indexes built.
KindCase plainPartnersWithNameRepair() {
  // Position 48 becomes a 40-wide character TIP_1, the misplaced name field. The migration must
  // move its text into NAZIV1 and leave TIP_1 a single blank.
  plat::Layout old = firstFields(partnerLayout(false), 52);
  old[48] = {"TIP_1", 'C', 40, 0};
  KindCase c = kindCase("PlainPartnersByPositionWithNameRepairAndIndexes", "KD.DBF", old);
  const std::string memo = "Napomena \x9F\xE7\r\ndrugi redak";
  // New record 1 must be old record 00003, whose one-letter TIP_1 also moves to NAZIV1, because
  // the deleted 00002 is not carried over.
  c.records = {rec(old, {{"BROJ", "00001"},
                         {"NAZIV", "Tvrtka \xA6\xD0"},
                         {"OPIS", memo},
                         {"TIP_1", "Druga linija naziva"},
                         {"RABAT_A", "12.50"}}),
               rec(old, {{"BROJ", "00002"}, {"OPIS", "obrisan"}}, /*deleted=*/true),
               rec(old, {{"BROJ", "00003"}, {"TIP_1", "X"}})};
  c.migrate = NAPRAVIKD;
  c.version = 0xF5, c.headerLen = 2210, c.recordLen = 1148, c.count = 2;
  c.fields = {{0, "NAZIV", padded("Tvrtka \xA6\xD0", 40)},
              {0, "NAZIV1", padded("Druga linija naziva", 40)},
              {0, "TIP_1", " "},
              {0, "RABAT_A", " 12.50"},
              {1, "BROJ", "00003"},
              {1, "NAZIV1", padded("X", 40)}};
  // These fields are new to the layout and are checked blank over the width the new header gives
  // each.
  c.blankFields = {"GRUPA", "POR_BR", "VAN_BR", "MOB"};
  c.memos = {{"OPIS", memo}};
  // The memo text moves into KD.FPT and this kind's two indexes are built, while the working copy
  // and the old memo file are gone.
  c.present = {"KD.FPT", "KD_PB.NTX", "KD_VB.NTX"};
  c.absent = {"OLD_KD.DBF", "OLD_KD.DBT"};
  c.logLine = " : Kopirano zapisa:2\t\r\n";
  return c;
}

// With field 48 as the layout defines it, TIP_1 keeps its "Y" and NAZIV1 stays blank, so the
// repair applies only to the altered field.
KindCase plainPartnersWithoutTheFault() {
  KindCase c =
      kindCase("PlainPartnersWithoutTheFaultKeepTip1", "KD.DBF", firstFields(partnerLayout(false), 52));
  c.records = {rec(c.old, {{"BROJ", "00001"}, {"TIP_1", "Y"}})};
  c.migrate = NAPRAVIKD;
  c.version = 0xF5, c.headerLen = 2210, c.recordLen = 1148, c.count = 1;
  c.fields = {{0, "TIP_1", "Y"}, {0, "NAZIV1", blanks(40)}};
  return c;
}

KindCase partnersWithLogTail() {
  // Uses the same altered field 48, now followed by the log tail, with fields matched by name.
  plat::Layout old = withOldTail(firstFields(partnerLayout(false), 52));
  old[48] = {"TIP_1", 'C', 40, 0};
  KindCase c = kindCase("PartnersWithLogTailByNameIntoTheTailedLayout", "KD.DBF", old);
  c.records = {rec(old, {{"BROJ", "00007"},
                         {"OPIS", "memo 7"},
                         {"TIP_1", "Ime drugo"},
                         {"LG_DATUM", "241215"},
                         {"LG_SAT", "235959"},
                         {"LG_STANICA", "003"},
                         {"LG_KORISNI", "ABC"},
                         {"LG_POSAO", "U"}})};
  c.migrate = NAPRAVIKDLOG;
  c.version = 0xF5, c.headerLen = 2370, c.recordLen = 1167, c.count = 1;
  c.fields = {{0, "BROJ", "00007"},
              {0, "NAZIV1", padded("Ime drugo", 40)},
              {0, "TIP_1", " "},
              {0, "LG_DATUM", "241215"},
              {0, "LG_POSAO", "U"}};
  c.memos = {{"OPIS", "memo 7"}};
  // The plain partner layout has 68 fields (see the dispatch test), so the tail's first field,
  // LG_DATUM, lands at position 68.
  c.fieldNames = {{68, "LG_DATUM"}};
  // Unlike the plain partner kind, this one must leave no KD_PB.NTX.
  c.absent = {"KD_PB.NTX", "OLD_KD.DBF", "OLD_KD.DBT"};
  return c;
}

// The old names A1 to A8 match nothing in the new layout, so only a copy by position can fill it.
KindCase plainUnits() {
  KindCase c = kindCase("PlainUnitsByPositionWithTextCutToTheNewLength", "JEDINICA.DBF",
                        {{"A1", 'C', 10, 0},
                         {"A2", 'C', 5, 0},
                         {"A3", 'C', 40, 0},
                         {"A4", 'C', 40, 0},
                         {"A5", 'C', 40, 0},
                         {"A6", 'C', 40, 0},
                         {"A7", 'C', 40, 0},
                         {"A8", 'N', 10, 2}});
  c.records = {
      rec(c.old, {{"A1", "1234567890"}, {"A2", "00001"}, {"A3", "Poslovnica \x9F"}, {"A8", "123.45"}}),
      rec(c.old, {{"A1", "x"}}, true)};
  c.migrate = NAPRAVIJEDINICU;
  c.headerLen = 866, c.recordLen = 667, c.count = 1;
  // Text is cut to the new width: A1's "1234567890" becomes a five-byte KLIJENT "12345". A8's
  // 123.45 in a 10.2 numeric comes back as "    123.45" in DUZINA.
  c.fields = {
      {0, "KLIJENT", "12345"},     {0, "BROJ", "00001"},      {0, "NAZIV", padded("Poslovnica \x9F", 40)},
      {0, "DUZINA", "    123.45"}, {0, "NAZIV1", blanks(40)}, {0, "IZNOS_1", blanks(12)}};
  c.absent = {"OLD_JED.DBF"};
  c.logLine = " : Kopirano zapisa:1\t\r\n";
  return c;
}

// Eight leading fields plus the tail are copied by name. MOB, absent from the old layout, is
// expected blank over its 40 bytes.
KindCase unitsWithLogTail() {
  KindCase c =
      kindCase("UnitsWithLogTailByName", "JEDINICA.DBF", withOldTail(firstFields(unitsLayout(false), 8)));
  c.records = {rec(c.old, {{"KLIJENT", "00009"}, {"GRAD", "Zagreb"}, {"LG_SAT", "101010"}})};
  c.migrate = NAPRAVIJEDINICULOG;
  c.headerLen = 1026, c.recordLen = 686, c.count = 1;
  c.fields = {{0, "KLIJENT", "00009"},
              {0, "GRAD", padded("Zagreb", 40)},
              {0, "LG_SAT", "101010"},
              {0, "MOB", blanks(40)}};
  return c;
}

// An old chart of accounts with a memo field that a new character field bears
// the name of: its text reaches the new table, cut to the field; the memo file
// stays as OLD_KON.DBT.
KindCase accounts(bool tail) {
  // 37 leading fields plus a memo NAZIV1 make 38, and the tail adds five more for 43, matching
  // oldFields below.
  plat::Layout old = firstFields(accountsLayout(false), 37);
  old.push_back({"NAZIV1", 'M', 10, 0});
  if (tail) old = withOldTail(old);
  KindCase c =
      kindCase(tail ? "AccountsWithLogTailByNameWithTheMemoSetAside" : "AccountsByNameWithTheMemoSetAside",
               "KONTO.DBF", old);
  // The text is 50 characters, so the 40-byte NAZIV1 shows that the memo text is cut to the
  // character field's width.
  const std::string longText(50, 'k');
  // LG_POSAO is named even in the plain case, where rec drops it because that layout has no such
  // field.
  c.records = {rec(old, {{"BROJ", "1200"}, {"NAZIV", "Kupci \xE7"}, {"NAZIV1", longText}, {"LG_POSAO", "N"}}),
               rec(old, {{"BROJ", "1201"}}, true)};
  c.migrate = [tail](const std::string& path) { return NAPRAVIKONTO(path, tail); };
  // The tail's five fields add 160 header bytes, 32 per field descriptor, and 19 record bytes:
  // 1602 against 1442 and 377 against 358. The unit, partner and employee cases differ by the same
  // two amounts.
  c.headerLen = tail ? 1602 : 1442, c.recordLen = tail ? 377 : 358, c.count = 1;
  c.fields = {
      {0, "BROJ", padded("1200", 12)}, {0, "NAZIV1", longText.substr(0, 40)}, {0, "S_BROJ2", blanks(12)}};
  if (tail) c.fields.push_back({0, "LG_POSAO", "N"});
  // The memo file's bytes must survive only as OLD_KON.DBT, not under either memo name of the
  // table.
  c.absent = {"KONTO.DBT", "KONTO.FPT", "OLD_KON.DBF"};
  c.memoSetAside = "KONTO.DBT";
  c.oldFields = tail ? 43 : 38;
  return c;
}

// Names F1 to F5 match no new field, so the asset-group kind is tested by position.
plat::Layout oldAssetGroups() {
  return {{"F1", 'C', 8, 0}, {"F2", 'C', 30, 0}, {"F3", 'N', 6, 2}, {"F4", 'C', 1, 0}, {"F5", 'C', 20, 0}};
}

KindCase assetGroups() {
  KindCase c = kindCase("AssetGroupsByPosition", "AGRUPA.DBF", oldAssetGroups());
  c.records = {
      rec(c.old, {{"F1", "GR01"}, {"F2", "Ra\x9Funala"}, {"F3", "20.00"}, {"F4", "A"}, {"F5", "0221"}})};
  c.migrate = NAPRAVIAGRUPA;
  c.headerLen = 418, c.recordLen = 128, c.count = 1;
  // F3's "20.00" in a 6.2 numeric comes back as " 20.00" in STOPA. KTO_AMORT and DATUM_1 have no
  // old source and stay blank.
  c.fields = {{0, "BROJ", padded("GR01", 8)},
              {0, "NAZIV", padded("Ra\x9Funala", 30)},
              {0, "STOPA", " 20.00"},
              {0, "TIP", "A"},
              {0, "KTO_INV", padded("0221", 20)},
              {0, "KTO_AMORT", blanks(20)},
              {0, "DATUM_1", blanks(8)}};
  c.absent = {"OLD_AGR.DBF"};
  return c;
}

// Empty and all-deleted tables count zero.
KindCase assetGroupsWithoutLiveRecords(bool allDeleted) {
  KindCase c = kindCase(allDeleted ? "AllDeletedTableCountsZero" : "EmptyTableCountsZero", "AGRUPA.DBF",
                        oldAssetGroups());
  if (allDeleted) c.records = {rec(c.old, {{"F1", "a"}}, true), rec(c.old, {{"F1", "b"}}, true)};
  c.migrate = NAPRAVIAGRUPA;
  c.headerLen = 418, c.recordLen = 128, c.count = 0;
  c.logLine = " : Kopirano zapisa:0\t\r\n";
  return c;
}

// Takes 117 leading fields, plus the tail's five when tail is set; the plain case drops LG_KORISNI
// through rec.
KindCase employees(bool tail) {
  plat::Layout old = firstFields(employeesLayout(false), 117);
  if (tail) old = withOldTail(old);
  KindCase c = kindCase(tail ? "EmployeesWithLogTailByName" : "EmployeesByName", "RADN.DBF", old);
  c.records = {rec(old, {{"BROJ", "000042"},
                         {"IME", "Ivi\x9F\xA6"},
                         {"DAT_ZAP", "20010315"},
                         {"PLACA_1", "1234.56"},
                         {"IZN_6", "-5.00"},
                         {"LG_KORISNI", "XYZ"}})};
  c.migrate = [tail](const std::string& path) { return NAPRAVIRADN(path, tail); };
  c.headerLen = tail ? 4450 : 4290, c.recordLen = tail ? 1282 : 1263, c.count = 1;
  // PLACA_1 and IZN_6 come back right-aligned in 12 bytes with the minus sign kept, and KOR_PP, a
  // new field, is blank.
  c.fields = {{0, "BROJ", "000042"},        {0, "IME", padded("Ivi\x9F\xA6", 35)},
              {0, "DAT_ZAP", "20010315"},   {0, "PLACA_1", "     1234.56"},
              {0, "IZN_6", "       -5.00"}, {0, "KOR_PP", blanks(12)}};
  if (tail) c.fields.push_back({0, "LG_KORISNI", "XYZ"});
  c.absent = {"OLD_RADN.DBF"};
  return c;
}

// Fourteen cases, each name becoming a test name through the instantiation below, so each must be
// unique and made of letters, digits and underscores.
std::vector<KindCase> kindCases() {
  return {workstations(),
          printers(),
          plainPartnersWithNameRepair(),
          plainPartnersWithoutTheFault(),
          partnersWithLogTail(),
          plainUnits(),
          unitsWithLogTail(),
          accounts(false),
          accounts(true),
          assetGroups(),
          assetGroupsWithoutLiveRecords(false),
          assetGroupsWithoutLiveRecords(true),
          employees(false),
          employees(true)};
}

class Kinds : public testing::MigrationTest {};
// Each KindCase runs through the one parameterised test, and the fixture supplies the folder dir
// and its log.
class KindMigration : public testing::MigrationTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindMigration, LeavesTheNewTableWithTheLiveRecords) {
  const KindCase& c = GetParam();
  // Guards the cases that assemble their old layout piece by piece.
  if (c.oldFields) {
    ASSERT_EQ(c.old.size(), c.oldFields);
  }
  const std::string path = dir / c.table;
  writeOldTable(path, c.old, c.records);
  // Read before migrating, since the set-aside memo file is expected gone from its old name
  // afterwards.
  const std::string oldMemo = *c.memoSetAside ? readFileBytes(dir / c.memoSetAside) : std::string();

  EXPECT_EQ(c.migrate(path), MigrationOutcome::Migrated);

  RawTable t = readRawTable(path);
  expectSizes(t, c.version, c.headerLen, c.recordLen, c.count);
  for (const FieldIs& f : c.fields)
    EXPECT_EQ(t.field(f.record, f.field), f.bytes) << f.field << " of record " << f.record;
  for (const auto& [at, name] : c.fieldNames) EXPECT_EQ(t.fields[at].name, name);
  // The blank check takes each field's width from the new table's own header.
  for (const char* f : c.blankFields) EXPECT_EQ(t.field(0, f), blanks(t.fields[t.index(f)].len)) << f;
  for (const auto& [field, text] : c.memos) EXPECT_EQ(memoOfFirstRecord(path, field), text) << field;
  for (const char* name : c.present) EXPECT_TRUE(fileExists(dir / name)) << name;
  for (const char* name : c.absent) EXPECT_FALSE(fileExists(dir / name)) << name;
  if (*c.memoSetAside) {
    EXPECT_EQ(readFileBytes(dir / "OLD_KON.DBT"), oldMemo);
  }
  if (c.logLine) {
    EXPECT_NE(dir.log().find(c.logLine), std::string::npos) << dir.log();
  }
  // No work area may be left in use once a migration returns.
  EXPECT_FALSE(plat::USED());
}

INSTANTIATE_TEST_SUITE_P(EachKind, KindMigration, ::testing::ValuesIn(kindCases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Kinds, PartnerGroupTableMadeEmptyWithItsIndex) {
  // No kd.dbf is written first; the group table is expected in the same folder as this path.
  const std::string path = dir / "kd.dbf";
  NAPRAVIKGRUPA(path);
  RawTable t = readRawTable(dir / "KGRUPA.DBF");
  // The table is made empty, with record count 0 and the group layout's header, and has its memo
  // file and index beside it.
  expectSizes(t, 0xF5, 898, 190, 0);
  EXPECT_EQ(t.fields, partnerGroupLayout());
  EXPECT_TRUE(fileExists(dir / "KGRUPA.FPT"));
  EXPECT_TRUE(fileExists(dir / "KGRUPA.NTX"));
  // The log names the folder with its ASCII letters upper-cased and a backslash before the file
  // name.
  const std::string folder = upperAsciiLetters(dir.path());
  const std::string log = dir.log();
  const std::size_t made = log.find(" : Radim novu " + folder + "\\KGRUPA.DBF\t\r\n");
  const std::size_t index = log.find(" : Radim index " + folder + "\\KGRUPA.NTX\t\r\n");
  EXPECT_NE(made, std::string::npos) << log;
  EXPECT_NE(index, std::string::npos) << log;
  // The table must be logged as made before its index is built.
  EXPECT_LT(made, index);
  EXPECT_FALSE(plat::USED());
}

// Checks each migration's working-copy name and new-layout field count as the dispatch table gives
// them; each Log variant has five fields more than its plain one.
TEST_F(Kinds, KindDataFollowsTheDispatchTable) {
  const struct {
    Migration m;
    const char* workingCopy;
    std::size_t fields;
  } cases[] = {
      {Migration::Workstations, "OLD_STAN.DBF", 17},  {Migration::Printers, "OLD_PRIN.DBF", 65},
      {Migration::Partners, "OLD_KD.DBF", 68},        {Migration::PartnersLog, "OLD_KD.DBF", 73},
      {Migration::Units, "OLD_JED.DBF", 26},          {Migration::UnitsLog, "OLD_JED.DBF", 31},
      {Migration::Accounts, "OLD_KON.DBF", 44},       {Migration::AccountsLog, "OLD_KON.DBF", 49},
      {Migration::AssetGroups, "OLD_AGR.DBF", 12},    {Migration::Employees, "OLD_RADN.DBF", 133},
      {Migration::EmployeesLog, "OLD_RADN.DBF", 138},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(kindFor(c.m).workingCopy, c.workingCopy);
    EXPECT_EQ(kindFor(c.m).layout->size(), c.fields) << c.workingCopy;
  }
}

}  // namespace
}  // namespace dorvest
