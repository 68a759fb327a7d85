// Each kind's migration over a small old table written byte by byte, checked
// on the bytes of the new table it leaves.
#include "dorvest/run/kinds.h"

#include <gtest/gtest.h>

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

plat::Layout firstFields(const plat::Layout& layout, std::size_t count) {
  return plat::Layout(layout.begin(), layout.begin() + static_cast<std::ptrdiff_t>(count));
}

plat::Layout withOldTail(plat::Layout layout) {
  layout.insert(layout.end(), logFieldTail().begin(), logFieldTail().end());
  return layout;
}

// A record given by field name; fields not named are blank.
OldRecord rec(const plat::Layout& layout, const std::map<std::string, std::string>& values,
              bool deleted = false) {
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
  plat::DBSELECTAREA("9");
  plat::DBUSEAREA(false, "", table, "", true, true, "HR852");
  std::string text = plat::FIELDGET(plat::FIELDPOS(field)).chr();
  plat::DBCLOSEAREA();
  return text;
}

void expectSizes(const RawTable& t, int version, int headerLen, int recordLen, std::uint32_t records) {
  EXPECT_EQ(t.version, version);
  EXPECT_EQ(t.headerLen, headerLen);
  EXPECT_EQ(t.recordLen, recordLen);
  EXPECT_EQ(t.recCount, records);
}

class Kinds : public testing::MigrationTest {};

TEST_F(Kinds, WorkstationsGetTheSixNewPortsSetToOne) {
  const plat::Layout old = firstFields(workstationLayout(), 11);
  const std::string path = dir / "STANICA.DBF";
  writeOldTable(
      path, old,
      {rec(old, {{"BROJ", "001"}, {"NAZIV", "Blagajna \x9F\xE7\xA7"}, {"PORT1", "2"}, {"PRINTER", "1"}}),
       rec(old, {{"BROJ", "002"}}, /*deleted=*/true),
       rec(old, {{"BROJ", "003"}, {"NAZIV", "Skladi\xE7te"}, {"PORT3", "7"}})});

  EXPECT_EQ(NAPRAVISTANICA(path), MigrationOutcome::Migrated);

  RawTable t = readRawTable(path);
  expectSizes(t, 0x03, 578, 79, 2);
  EXPECT_EQ(t.field(0, "BROJ"), "001");
  EXPECT_EQ(t.field(0, "NAZIV"), padded("Blagajna \x9F\xE7\xA7", 30));
  EXPECT_EQ(t.field(0, "PORT1"), "  2");
  EXPECT_EQ(t.field(1, "BROJ"), "003");
  EXPECT_EQ(t.field(1, "PORT3"), "  7");
  for (std::size_t r = 0; r < 2; ++r)
    for (const char* port : {"PORT4", "PORT5", "PORT6", "PORT7", "PORT8", "PORT9"})
      EXPECT_EQ(t.field(r, port), "  1");
  EXPECT_FALSE(fileExists(dir / "OLD_STAN.DBF"));
  EXPECT_NE(dir.log().find(" : Kopirano zapisa 2\t\r\n"), std::string::npos) << dir.log();
  EXPECT_FALSE(plat::USED());
}

TEST_F(Kinds, PrintersGetTheirCodesByPrinterCodeAndName) {
  const plat::Layout base = firstFields(printerLayout(), 10);
  plat::Layout old = base;
  for (std::size_t i = 10; i < 43; ++i) old.push_back(printerLayout()[i]);  // KOD01 .. KOD33
  ASSERT_EQ(old.size(), 43u);
  const std::string path = dir / "PRINTER.DBF";
  writeOldTable(
      path, old,
      {rec(old, {{"BROJ", "1"}, {"NAZIV", "HP LaserJet 4"}, {"STAMPAC", "H"}, {"KOD10", "027 069"}}),
       rec(old, {{"BROJ", "2"}, {"NAZIV", "Epson LQ"}, {"STAMPAC", "E"}, {"KOD10", "027 064"}}),
       rec(old, {{"BROJ", "3"}, {"NAZIV", "DosPrinter lpt1"}, {"STAMPAC", "H"}, {"KOD26", "abc"}}),
       rec(old, {{"BROJ", "4"}, {"NAZIV", "Nepoznat"}, {"STAMPAC", "x"}})});

  EXPECT_EQ(NAPRAVIPRINTER(path), MigrationOutcome::Migrated);

  RawTable t = readRawTable(path);
  expectSizes(t, 0x03, 2114, 3139, 4);
  for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(t.field(r, "VRSTA"), "L");
  EXPECT_EQ(t.field(0, "TIP_KOD"), "L");
  EXPECT_EQ(t.field(0, "KOD38"), padded(kPclLandscape, 60));
  EXPECT_EQ(t.field(0, "KOD39"), padded(kPclPortrait, 60));
  EXPECT_EQ(t.field(0, "KOD10"), padded("027 069", 60));
  EXPECT_EQ(t.field(1, "TIP_KOD"), "9");
  EXPECT_EQ(t.field(1, "KOD38"), blanks(60));
  EXPECT_EQ(t.field(1, "KOD10"), padded("027 064", 60));
  EXPECT_EQ(t.field(2, "TIP_KOD"), "P");
  EXPECT_EQ(t.field(2, "KOD26"), blanks(60));
  EXPECT_EQ(t.field(2, "KOD38"), padded(kDosLandscape, 60));
  EXPECT_EQ(t.field(2, "KOD39"), padded(kDosPortrait, 60));
  EXPECT_EQ(t.field(3, "TIP_KOD"), " ");
  EXPECT_FALSE(fileExists(dir / "OLD_PRIN.DBF"));
  EXPECT_NE(dir.log().find(" : Kopirano zapisa 4\t\r\n"), std::string::npos);
}

// The plain partner layout: by position, the misplaced name field repaired,
// the memo texts moved into the new memo file, the two new indexes built.
TEST_F(Kinds, PlainPartnersByPositionWithNameRepairAndIndexes) {
  plat::Layout old = firstFields(partnerLayout(false), 52);
  old[48] = {"TIP_1", 'C', 40, 0};
  const std::string path = dir / "KD.DBF";
  const std::string memo = "Napomena \x9F\xE7\r\ndrugi redak";
  writeOldTable(path, old,
                {rec(old, {{"BROJ", "00001"},
                           {"NAZIV", "Tvrtka \xA6\xD0"},
                           {"OPIS", memo},
                           {"TIP_1", "Druga linija naziva"},
                           {"RABAT_A", "12.50"}}),
                 rec(old, {{"BROJ", "00002"}, {"OPIS", "obrisan"}}, /*deleted=*/true),
                 rec(old, {{"BROJ", "00003"}, {"TIP_1", "X"}})});

  EXPECT_EQ(NAPRAVIKD(path), MigrationOutcome::Migrated);

  RawTable t = readRawTable(path);
  expectSizes(t, 0xF5, 2210, 1148, 2);
  EXPECT_EQ(t.field(0, "NAZIV"), padded("Tvrtka \xA6\xD0", 40));
  EXPECT_EQ(t.field(0, "NAZIV1"), padded("Druga linija naziva", 40));
  EXPECT_EQ(t.field(0, "TIP_1"), " ");
  EXPECT_EQ(t.field(0, "RABAT_A"), " 12.50");
  EXPECT_EQ(t.field(1, "BROJ"), "00003");
  EXPECT_EQ(t.field(1, "NAZIV1"), padded("X", 40));
  for (const char* blankField : {"GRUPA", "POR_BR", "VAN_BR", "MOB"})
    EXPECT_EQ(t.field(0, blankField), blanks(t.fields[t.index(blankField)].len));
  EXPECT_EQ(memoOfFirstRecord(path, "OPIS"), memo);
  EXPECT_TRUE(fileExists(dir / "KD.FPT"));
  EXPECT_TRUE(fileExists(dir / "KD_PB.NTX"));
  EXPECT_TRUE(fileExists(dir / "KD_VB.NTX"));
  EXPECT_FALSE(fileExists(dir / "OLD_KD.DBF"));
  EXPECT_FALSE(fileExists(dir / "OLD_KD.DBT"));
  EXPECT_NE(dir.log().find(" : Kopirano zapisa:2\t\r\n"), std::string::npos);
}

TEST_F(Kinds, PlainPartnersWithoutTheFaultKeepTip1) {
  const plat::Layout old = firstFields(partnerLayout(false), 52);
  const std::string path = dir / "KD.DBF";
  writeOldTable(path, old, {rec(old, {{"BROJ", "00001"}, {"TIP_1", "Y"}})});
  EXPECT_EQ(NAPRAVIKD(path), MigrationOutcome::Migrated);
  RawTable t = readRawTable(path);
  EXPECT_EQ(t.field(0, "TIP_1"), "Y");
  EXPECT_EQ(t.field(0, "NAZIV1"), blanks(40));
}

TEST_F(Kinds, PartnersWithLogTailByNameIntoTheTailedLayout) {
  plat::Layout old = withOldTail(firstFields(partnerLayout(false), 52));
  old[48] = {"TIP_1", 'C', 40, 0};
  const std::string path = dir / "KD.DBF";
  writeOldTable(path, old,
                {rec(old, {{"BROJ", "00007"},
                           {"OPIS", "memo 7"},
                           {"TIP_1", "Ime drugo"},
                           {"LG_DATUM", "241215"},
                           {"LG_SAT", "235959"},
                           {"LG_STANICA", "003"},
                           {"LG_KORISNI", "ABC"},
                           {"LG_POSAO", "U"}})});

  EXPECT_EQ(NAPRAVIKDLOG(path), MigrationOutcome::Migrated);

  RawTable t = readRawTable(path);
  expectSizes(t, 0xF5, 2370, 1167, 1);
  EXPECT_EQ(t.field(0, "BROJ"), "00007");
  EXPECT_EQ(t.field(0, "NAZIV1"), padded("Ime drugo", 40));
  EXPECT_EQ(t.field(0, "TIP_1"), " ");
  EXPECT_EQ(t.field(0, "LG_DATUM"), "241215");
  EXPECT_EQ(t.field(0, "LG_POSAO"), "U");
  EXPECT_EQ(t.fields[68].name, "LG_DATUM");
  EXPECT_EQ(memoOfFirstRecord(path, "OPIS"), "memo 7");
  EXPECT_FALSE(fileExists(dir / "KD_PB.NTX"));
  EXPECT_FALSE(fileExists(dir / "OLD_KD.DBF"));
  EXPECT_FALSE(fileExists(dir / "OLD_KD.DBT"));
}

TEST_F(Kinds, PlainUnitsByPositionWithTextCutToTheNewLength) {
  const plat::Layout old = {{"A1", 'C', 10, 0}, {"A2", 'C', 5, 0},  {"A3", 'C', 40, 0}, {"A4", 'C', 40, 0},
                            {"A5", 'C', 40, 0}, {"A6", 'C', 40, 0}, {"A7", 'C', 40, 0}, {"A8", 'N', 10, 2}};
  const std::string path = dir / "JEDINICA.DBF";
  writeOldTable(
      path, old,
      {rec(old, {{"A1", "1234567890"}, {"A2", "00001"}, {"A3", "Poslovnica \x9F"}, {"A8", "123.45"}}),
       rec(old, {{"A1", "x"}}, true)});

  EXPECT_EQ(NAPRAVIJEDINICU(path), MigrationOutcome::Migrated);

  RawTable t = readRawTable(path);
  expectSizes(t, 0x03, 866, 667, 1);
  EXPECT_EQ(t.field(0, "KLIJENT"), "12345");
  EXPECT_EQ(t.field(0, "BROJ"), "00001");
  EXPECT_EQ(t.field(0, "NAZIV"), padded("Poslovnica \x9F", 40));
  EXPECT_EQ(t.field(0, "DUZINA"), "    123.45");
  EXPECT_EQ(t.field(0, "NAZIV1"), blanks(40));
  EXPECT_EQ(t.field(0, "IZNOS_1"), blanks(12));
  EXPECT_FALSE(fileExists(dir / "OLD_JED.DBF"));
  EXPECT_NE(dir.log().find(" : Kopirano zapisa:1\t\r\n"), std::string::npos);
}

TEST_F(Kinds, UnitsWithLogTailByName) {
  const plat::Layout old = withOldTail(firstFields(unitsLayout(false), 8));
  const std::string path = dir / "JEDINICA.DBF";
  writeOldTable(path, old, {rec(old, {{"KLIJENT", "00009"}, {"GRAD", "Zagreb"}, {"LG_SAT", "101010"}})});
  EXPECT_EQ(NAPRAVIJEDINICULOG(path), MigrationOutcome::Migrated);
  RawTable t = readRawTable(path);
  expectSizes(t, 0x03, 1026, 686, 1);
  EXPECT_EQ(t.field(0, "KLIJENT"), "00009");
  EXPECT_EQ(t.field(0, "GRAD"), padded("Zagreb", 40));
  EXPECT_EQ(t.field(0, "LG_SAT"), "101010");
  EXPECT_EQ(t.field(0, "MOB"), blanks(40));
}

// An old chart of accounts with a memo field that a new character field bears
// the name of: its text reaches the new table, cut to the field; the memo file
// stays as OLD_KON.DBT.
plat::Layout oldAccounts() {
  plat::Layout old = firstFields(accountsLayout(false), 37);
  old.push_back({"NAZIV1", 'M', 10, 0});
  return old;
}

TEST_F(Kinds, AccountsByNameWithTheMemoSetAside) {
  for (bool tail : {false, true}) {
    SCOPED_TRACE(tail ? "with log tail" : "plain");
    testing::TempFolder sub;
    const plat::Layout old = tail ? withOldTail(oldAccounts()) : oldAccounts();
    ASSERT_EQ(old.size(), tail ? 43u : 38u);
    const std::string path = sub / "KONTO.DBF";
    const std::string longText(50, 'k');
    writeOldTable(
        path, old,
        {rec(old, {{"BROJ", "1200"}, {"NAZIV", "Kupci \xE7"}, {"NAZIV1", longText}, {"LG_POSAO", "N"}}),
         rec(old, {{"BROJ", "1201"}}, true)});
    const std::string oldMemo = readFileBytes(sub / "KONTO.DBT");

    EXPECT_EQ(NAPRAVIKONTO(path, tail), MigrationOutcome::Migrated);

    RawTable t = readRawTable(path);
    if (tail) {
      expectSizes(t, 0x03, 1602, 377, 1);
      EXPECT_EQ(t.field(0, "LG_POSAO"), "N");
    } else {
      expectSizes(t, 0x03, 1442, 358, 1);
    }
    EXPECT_EQ(t.field(0, "BROJ"), padded("1200", 12));
    EXPECT_EQ(t.field(0, "NAZIV1"), longText.substr(0, 40));
    EXPECT_EQ(t.field(0, "S_BROJ2"), blanks(12));
    EXPECT_EQ(readFileBytes(sub / "OLD_KON.DBT"), oldMemo);
    EXPECT_FALSE(fileExists(sub / "KONTO.DBT"));
    EXPECT_FALSE(fileExists(sub / "KONTO.FPT"));
    EXPECT_FALSE(fileExists(sub / "OLD_KON.DBF"));
  }
}

TEST_F(Kinds, AssetGroupsByPosition) {
  const plat::Layout old = {
      {"F1", 'C', 8, 0}, {"F2", 'C', 30, 0}, {"F3", 'N', 6, 2}, {"F4", 'C', 1, 0}, {"F5", 'C', 20, 0}};
  const std::string path = dir / "AGRUPA.DBF";
  writeOldTable(
      path, old,
      {rec(old, {{"F1", "GR01"}, {"F2", "Ra\x9Funala"}, {"F3", "20.00"}, {"F4", "A"}, {"F5", "0221"}})});
  EXPECT_EQ(NAPRAVIAGRUPA(path), MigrationOutcome::Migrated);
  RawTable t = readRawTable(path);
  expectSizes(t, 0x03, 418, 128, 1);
  EXPECT_EQ(t.field(0, "BROJ"), padded("GR01", 8));
  EXPECT_EQ(t.field(0, "NAZIV"), padded("Ra\x9Funala", 30));
  EXPECT_EQ(t.field(0, "STOPA"), " 20.00");
  EXPECT_EQ(t.field(0, "TIP"), "A");
  EXPECT_EQ(t.field(0, "KTO_INV"), padded("0221", 20));
  EXPECT_EQ(t.field(0, "KTO_AMORT"), blanks(20));
  EXPECT_EQ(t.field(0, "DATUM_1"), blanks(8));
  EXPECT_FALSE(fileExists(dir / "OLD_AGR.DBF"));
}

TEST_F(Kinds, EmptyAndAllDeletedTablesCountZero) {
  const plat::Layout old = {
      {"F1", 'C', 8, 0}, {"F2", 'C', 30, 0}, {"F3", 'N', 6, 2}, {"F4", 'C', 1, 0}, {"F5", 'C', 20, 0}};
  for (bool allDeleted : {false, true}) {
    testing::TempFolder sub;
    const std::string path = sub / "AGRUPA.DBF";
    std::vector<OldRecord> records;
    if (allDeleted) records = {rec(old, {{"F1", "a"}}, true), rec(old, {{"F1", "b"}}, true)};
    writeOldTable(path, old, records);
    EXPECT_EQ(NAPRAVIAGRUPA(path), MigrationOutcome::Migrated);
    EXPECT_EQ(readRawTable(path).recCount, 0u);
    EXPECT_NE(sub.log().find(" : Kopirano zapisa:0\t\r\n"), std::string::npos);
  }
}

TEST_F(Kinds, EmployeesByNameWithAndWithoutTail) {
  for (bool tail : {false, true}) {
    SCOPED_TRACE(tail ? "with log tail" : "plain");
    testing::TempFolder sub;
    plat::Layout old = firstFields(employeesLayout(false), 117);
    if (tail) old = withOldTail(old);
    const std::string path = sub / "RADN.DBF";
    writeOldTable(path, old,
                  {rec(old, {{"BROJ", "000042"},
                             {"IME", "Ivi\x9F\xA6"},
                             {"DAT_ZAP", "20010315"},
                             {"PLACA_1", "1234.56"},
                             {"IZN_6", "-5.00"},
                             {"LG_KORISNI", "XYZ"}})});
    EXPECT_EQ(NAPRAVIRADN(path, tail), MigrationOutcome::Migrated);
    RawTable t = readRawTable(path);
    if (tail) {
      expectSizes(t, 0x03, 4450, 1282, 1);
      EXPECT_EQ(t.field(0, "LG_KORISNI"), "XYZ");
    } else {
      expectSizes(t, 0x03, 4290, 1263, 1);
    }
    EXPECT_EQ(t.field(0, "BROJ"), "000042");
    EXPECT_EQ(t.field(0, "IME"), padded("Ivi\x9F\xA6", 35));
    EXPECT_EQ(t.field(0, "DAT_ZAP"), "20010315");
    EXPECT_EQ(t.field(0, "PLACA_1"), "     1234.56");
    EXPECT_EQ(t.field(0, "IZN_6"), "       -5.00");
    EXPECT_EQ(t.field(0, "KOR_PP"), blanks(12));
    EXPECT_FALSE(fileExists(sub / "OLD_RADN.DBF"));
  }
}

TEST_F(Kinds, PartnerGroupTableMadeEmptyWithItsIndex) {
  const std::string path = dir / "kd.dbf";
  NAPRAVIKGRUPA(path);
  RawTable t = readRawTable(dir / "KGRUPA.DBF");
  expectSizes(t, 0xF5, 898, 190, 0);
  EXPECT_EQ(t.fields, partnerGroupLayout());
  EXPECT_TRUE(fileExists(dir / "KGRUPA.FPT"));
  EXPECT_TRUE(fileExists(dir / "KGRUPA.NTX"));
  const std::string folder = upperAsciiLetters(dir.path());
  const std::string log = dir.log();
  const std::size_t made = log.find(" : Radim novu " + folder + "\\KGRUPA.DBF\t\r\n");
  const std::size_t index = log.find(" : Radim index " + folder + "\\KGRUPA.NTX\t\r\n");
  EXPECT_NE(made, std::string::npos) << log;
  EXPECT_NE(index, std::string::npos) << log;
  EXPECT_LT(made, index);
  EXPECT_FALSE(plat::USED());
}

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
