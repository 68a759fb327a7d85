// The file forms the engine writes and reads: new tables byte for byte, field
// round trips, and memo texts through both memo forms.
#include "platform/table/dbf.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/table/settings.h"
#include "platform/table/workareas.h"
#include "tests/support/table_test_support.h"

namespace plat {
namespace {

using testing::le16;
using testing::le32;
using testing::be32;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The record length is 1 + 50 (character) + 28 (numeric) = 79, and the header is 32 + 17 * 32 + 2
// = 578, the values the byte-for-byte test expects.
Layout workstationLayout() {
  return {{"BROJ", 'C', 3, 0},   {"ADRESA", 'C', 12, 0}, {"NAZIV", 'C', 30, 0}, {"NIVO", 'C', 2, 0},
          {"P_KORISNIK", 'C', 1, 0}, {"SAT", 'C', 1, 0}, {"E_BOJA", 'C', 1, 0}, {"PORT1", 'N', 3, 0},
          {"PORT2", 'N', 3, 0},  {"PORT3", 'N', 3, 0},  {"PRINTER", 'N', 1, 0}, {"PORT4", 'N', 3, 0},
          {"PORT5", 'N', 3, 0},  {"PORT6", 'N', 3, 0},  {"PORT7", 'N', 3, 0},  {"PORT8", 'N', 3, 0},
          {"PORT9", 'N', 3, 0}};
}

// 10 + 50 + 5 = 65 fields. The record is 1 + 44 + (49 * 60 + 100) + 54 = 3139 bytes, and the
// header is 32 + 65 * 32 + 2 = 2114.
Layout printerLayout() {
  Layout l = {{"BROJ", 'N', 3, 0},   {"NAZIV", 'C', 30, 0},   {"TIP_PAPIRA", 'C', 1, 0}, {"SIRINA", 'C', 2, 0},
              {"KVALITET", 'C', 1, 0}, {"DUZINA", 'N', 2, 0}, {"CRO_SLOVA", 'N', 2, 0},  {"TIP_SLOVA", 'C', 1, 0},
              {"STAMPAC", 'C', 1, 0}, {"PORT", 'N', 1, 0}};
  for (int k = 1; k <= 50; ++k) {
    // k = 9 gives "KOD09", the eleventh field, at index 18, which the test reads at 32 + 32 * 18.
    std::string name = std::string("KOD") + static_cast<char>('0' + k / 10) + static_cast<char>('0' + k % 10);
    l.push_back({name, 'C', k == 9 ? 100 : 60, 0});
  }
  for (FieldDesc f : Layout{{"VRSTA", 'C', 1, 0}, {"ADRESA", 'C', 50, 0}, {"TIP_KOD", 'C', 1, 0},
                            {"TIP_1", 'C', 1, 0}, {"TIP_2", 'C', 1, 0}})
    l.push_back(f);
  return l;
}

// These are the three date bytes the engine writes on create or append, with the year as an offset
// from 1900.
std::string todayBytes() {
  int y, m, d;
  DATE().toYmd(y, m, d);
  return {static_cast<char>(y - 1900), static_cast<char>(m), static_cast<char>(d)};
}

TEST(DbfCreate, WorkstationTableByteForByte) {
  TempDir tmp;
  std::string path = tmp.file("STANICA.DBF");
  DBCREATE(path, workstationLayout());
  std::string b = readFile(path);

  std::string expected;
  expected += '\x03';
  expected += todayBytes();
  expected += std::string(4, '\0');               // no records
  // 0x0242 = 578 and 0x004F = 79, both little-endian.
  expected += std::string("\x42\x02\x4F\x00", 4);  // header 578, record 79
  expected += std::string(20, '\0');
  for (const FieldDesc& f : workstationLayout()) {
    std::string d(32, '\0');
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    // Every C field here is shorter than 256, so the decimals byte, which would hold the length's
    // high byte, is 0.
    d[16] = static_cast<char>(f.len);
    d[17] = static_cast<char>(f.dec);
    expected += d;
  }
  expected += std::string("\x0D\x00\x1A", 3);
  // The file is the 578-byte header plus the closing 0x1A, with no records.
  ASSERT_EQ(b.size(), 579u);
  EXPECT_EQ(b, expected);
  // Created and closed again: nothing holds the file.
  EXPECT_FALSE(USED());
}

TEST(DbfCreate, PrinterAndMemoLayouts) {
  TempDir tmp;
  std::string printer = tmp.file("PRINTER.DBF");
  DBCREATE(printer, printerLayout());
  std::string b = readFile(printer);
  EXPECT_EQ(static_cast<std::uint8_t>(b[0]), 0x03);
  EXPECT_EQ(le16(b, 8), 2114);
  EXPECT_EQ(le16(b, 10), 3139);
  EXPECT_EQ(b.size(), 2115u);
  EXPECT_EQ(b.substr(32 + 32 * 18, 5), "KOD09");
  EXPECT_EQ(static_cast<std::uint8_t>(b[32 + 32 * 18 + 16]), 100);
  // A layout without a memo field gets version 0x03 and no memo file.
  EXPECT_FALSE(std::filesystem::exists(tmp.file("PRINTER.FPT")));

  // A layout with a memo field: version 0xF5 and the 1024-byte FPT header.
  std::string partner = tmp.file("KD.DBF");
  // DBCREATE must truncate an existing memo file to the bare 1024-byte header.
  writeFile(tmp.file("KD.FPT"), std::string(5000, 'x'));  // replaced, not appended to
  DBCREATE(partner, {{"BROJ", 'C', 5, 0}, {"OPIS", 'M', 10, 0}, {"RABAT_A", 'N', 6, 2}});
  b = readFile(partner);
  EXPECT_EQ(static_cast<std::uint8_t>(b[0]), 0xF5);
  EXPECT_EQ(le16(b, 8), 32 + 3 * 32 + 2);
  EXPECT_EQ(le16(b, 10), 1 + 5 + 10 + 6);
  std::string fpt = readFile(tmp.file("KD.FPT"));
  std::string expected(1024, '\0');
  // The big-endian next free block, 1024 / 64 = 16, sits at bytes 0..3, and the big-endian block
  // size 64 sits at bytes 4..7.
  expected[3] = 16;
  expected[7] = 64;
  expected.replace(8, 7, "Tessmar");
  expected.replace(512, 10, "FlexFile3\x03");
  EXPECT_EQ(fpt, expected);
}

TEST(DbfCreate, RefusesLayoutsItCannotWrite) {
  TempDir tmp;
  std::string path = tmp.file("BAD.DBF");
  // In order, these break these rules: no fields, a name over 10, C length 0, N 5 with 4 decimals
  // (more than 5 - 2), a date of length 10, type B, and a duplicate name that differs only in
  // case.
  const std::vector<Layout> bad = {
      {},
      {{"TOO_LONG_NAME", 'C', 5, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'N', 5, 4}},
      {{"A", 'D', 10, 0}},
      {{"A", 'B', 8, 0}},
      {{"A", 'C', 5, 0}, {"a", 'C', 5, 0}},
  };
  for (const Layout& l : bad) EXPECT_EQ(testing::errorKindOf([&] { DBCREATE(path, l); }), ErrorKind::InvalidArgument);
}

TEST(DbfFields, EveryTypeRoundTripsThroughTheFile) {
  TempDir tmp;
  std::string path = tmp.file("ROUND.DBF");
  DBCREATE(path, {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"RATE", 'F', 6, 1}, {"DAY", 'D', 8, 0},
                  {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}, {"COUNT", 'N', 3, 0}});
  DBUSEAREA(false, "", path, "", false, false, "");
  DBAPPEND();
  FIELDPUT(1, Value::chr("Zagreb, a longer text"));
  FIELDPUT(2, Value::num(12.5));
  FIELDPUT(3, Value::num(-3.25));
  FIELDPUT(4, Value::date(Date::fromYmd(2024, 1, 31)));
  FIELDPUT(5, Value::logical(true));
  FIELDPUT(6, Value::chr("Hello"));
  FIELDPUT(7, Value::num(7));
  DBAPPEND();  // a blank record: every field reads blank
  DBCLOSEAREA();

  std::string b = readFile(path);
  EXPECT_EQ(le32(b, 4), 2u);
  std::size_t hdr = le16(b, 8), rl = le16(b, 10);
  // The flag is a space. The C text is cut to 10. 12.5 is right-aligned as "12.50" in 8, -3.25 is
  // rounded to one decimal in 6, and the date is written as YYYYMMDD. The memo reference is block
  // 16, right-aligned in 10.
  EXPECT_EQ(b.substr(hdr, rl), " Zagreb, a " "   12.50" "  -3.3" "20240131" "T" "        16" "  7");
  // A blank record is all spaces, its flag and memo reference included.
  EXPECT_EQ(b.substr(hdr + rl, rl), std::string(rl, ' '));
  EXPECT_EQ(b.size(), hdr + 2 * rl + 1);
  EXPECT_EQ(b.back(), '\x1A');
  std::string fpt = readFile(tmp.file("ROUND.FPT"));
  // One 64-byte block was written after the header, so the next free block is 17.
  EXPECT_EQ(fpt.size(), 1024u + 64);
  EXPECT_EQ(be32(fpt, 0), 17u);
  // Each block starts with a big-endian word 1 and the big-endian text length 5, followed by the
  // text.
  EXPECT_EQ(fpt.substr(1024, 13), std::string("\0\0\0\1\0\0\0\5Hello", 13));

  // Per the later comments here, the fifth argument opens shared and the sixth read-only.
  DBUSEAREA(false, "", path, "", false, true, "");
  EXPECT_EQ(RECCOUNT(), 2u);
  EXPECT_EQ(FIELDGET(1).chr(), "Zagreb, a ");
  EXPECT_EQ(FIELDGET(2).num(), 12.5);
  EXPECT_EQ(FIELDGET(2).number().width, 8);
  EXPECT_EQ(FIELDGET(2).number().decimals, 2);
  EXPECT_EQ(FIELDGET(3).num(), -3.3);  // -3.25 rounds away from zero
  EXPECT_EQ(FIELDGET(4).date(), Date::fromYmd(2024, 1, 31));
  EXPECT_TRUE(FIELDGET(5).logical());
  EXPECT_EQ(FIELDGET(6).chr(), "Hello");
  DBSKIP();
  EXPECT_EQ(FIELDGET(1).chr(), std::string(10, ' '));
  EXPECT_EQ(FIELDGET(2).num(), 0);
  EXPECT_TRUE(FIELDGET(4).date().empty());
  EXPECT_FALSE(FIELDGET(5).logical());
  EXPECT_EQ(FIELDGET(6).chr(), "");
  DBSKIP();
  EXPECT_TRUE(DBEOF());
  // Skipping past the last record leaves RECNO at RECCOUNT() + 1.
  EXPECT_EQ(RECNO(), 3u);
  EXPECT_EQ(FIELDGET(7).num(), 0);  // the phantom record reads blank
}

TEST(DbfFields, MisfitsRaiseAndLeaveTheRecordAsItWas) {
  TempDir tmp;
  std::string path = tmp.file("FIT.DBF");
  DBCREATE(path, {{"IZNOS", 'N', 6, 2}, {"NAZIV", 'C', 4, 0}, {"OPIS", 'M', 10, 0}});
  DBUSEAREA(false, "", path, "", false, false, "");
  DBAPPEND();
  FIELDPUT(1, Value::num(999.99));
  std::string file, what;
  // 1000 formats as "1000.00", 7 characters, which is too wide for N 6,2. 999.995 rounds to
  // 1000.00 and fails the same way.
  EXPECT_EQ(testing::errorKindOf([] { FIELDPUT(1, Value::num(1000)); }, &file, &what), ErrorKind::DataWidth);
  EXPECT_EQ(file, path);
  EXPECT_NE(what.find("IZNOS"), std::string::npos) << what;
  EXPECT_EQ(testing::errorKindOf([] { FIELDPUT(1, Value::num(999.995)); }), ErrorKind::DataWidth);
  EXPECT_EQ(testing::errorKindOf([] { FIELDPUT(1, Value::chr("12")); }), ErrorKind::TypeMismatch);
  EXPECT_EQ(testing::errorKindOf([] { FIELDPUT(2, Value::num(1)); }), ErrorKind::TypeMismatch);
  EXPECT_EQ(testing::errorKindOf([] { FIELDPUT(3, Value::date(Date::fromYmd(2020, 1, 1))); }), ErrorKind::TypeMismatch);
  // The layout has only three fields, so field 4 is an invalid argument, not a type mismatch.
  EXPECT_EQ(testing::errorKindOf([] { FIELDPUT(4, Value::chr("x")); }), ErrorKind::InvalidArgument);
  EXPECT_EQ(FIELDGET(1).num(), 999.99);
  EXPECT_EQ(FIELDGET(3).chr(), "");
  DBCLOSEAREA();
  // The refused memo value wrote no block.
  EXPECT_EQ(readFile(tmp.file("FIT.FPT")).size(), 1024u);
}

TEST(DbfFields, ReadsTheLooseFormsOtherWritersLeave) {
  TempDir tmp;
  std::string path = tmp.file("LOOSE.DBF");
  DBCREATE(path, {{"N", 'N', 5, 1}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}});
  std::string b = readFile(path);
  std::size_t hdr = le16(b, 8);
  // Three records: overflow fill, left-aligned number, odd date and logical.
  std::string recs = std::string(" *****00000000y") + " 12   2024AB01?" + "    -0        t";
  b = b.substr(0, hdr) + recs + "\x1A";
  // This sets the low byte of the little-endian record count to 3, matching the three records.
  b[4] = 3;
  writeFile(path, b);
  DBUSEAREA(false, "", path, "", false, true, "");
  EXPECT_EQ(FIELDGET(1).num(), 0);
  EXPECT_TRUE(FIELDGET(2).date().empty());
  EXPECT_TRUE(FIELDGET(3).logical());
  DBSKIP();
  EXPECT_EQ(FIELDGET(1).num(), 12);
  EXPECT_TRUE(FIELDGET(2).date().empty());
  EXPECT_FALSE(FIELDGET(3).logical());
  DBSKIP();
  EXPECT_EQ(FIELDGET(1).num(), 0);
  EXPECT_TRUE(FIELDGET(3).logical());
}

TEST(DbfMemo, ReadsAndAppendsTheOldDbtForm) {
  TempDir tmp;
  testing::OldTable old = testing::oldPartnerFixture();
  writeFile(tmp.file("old_kd.dbf"), old.dbf);
  writeFile(tmp.file("old_kd.dbt"), old.dbt);
  DBUSEAREA(false, "", tmp.file("old_kd"), "", false, false, "");  // ".dbf" added
  ASSERT_TRUE(USED());
  EXPECT_EQ(FCOUNT(), 2);
  EXPECT_EQ(FIELDGET(2).chr(), "Prvi tekst");
  DBSKIP();
  EXPECT_EQ(FIELDGET(2).chr(), std::string(600, 'L'));
  FIELDPUT(2, Value::chr("Novi tekst"));
  DBSKIP();
  EXPECT_EQ(FIELDGET(2).chr(), "");
  DBCLOSEAREA();

  std::string dbt = readFile(tmp.file("old_kd.dbt"));
  EXPECT_EQ(le32(dbt, 0), 5u);  // the new text took block 4
  // A DBT text ends with two 0x1A bytes.
  EXPECT_EQ(dbt.substr(4 * 512, 12), "Novi tekst\x1A\x1A");
  DBUSEAREA(false, "", tmp.file("old_kd.dbf"), "", true, true, "");
  DBSKIP();
  EXPECT_EQ(FIELDGET(2).chr(), "Novi tekst");
}

TEST(DbfMemo, FptTextsSpanBlocksAndSurviveReopen) {
  TempDir tmp;
  std::string path = tmp.file("MEMO.DBF");
  DBCREATE(path, {{"OPIS", 'M', 10, 0}});
  DBUSEAREA(false, "", path, "", false, false, "");
  std::vector<std::string> texts = {std::string(56, 'a'), std::string(57, 'b'), "", std::string(300, 'c')};
  for (const std::string& t : texts) {
    DBAPPEND();
    FIELDPUT(1, Value::chr(t));
  }
  DBGOTOP();
  for (const std::string& t : texts) {  // readable before the flush, too
    EXPECT_EQ(FIELDGET(1).chr(), t);
    DBSKIP();
  }
  DBCLOSEAREA();
  std::string fpt = readFile(tmp.file("MEMO.FPT"));
  // 56 + 8 fits one block, 57 + 8 takes two, 300 + 8 takes five.
  EXPECT_EQ(be32(fpt, 0), 16u + 1 + 2 + 5);
  EXPECT_EQ(fpt.size(), 1024u + 8 * 64);
  std::string dbf = readFile(path);
  std::size_t hdr = le16(dbf, 8);
  // Each record is 11 bytes: the texts start at blocks 16, 17 (which takes 18 too) and 19, and the
  // empty text leaves its reference blank.
  EXPECT_EQ(dbf.substr(hdr, 11 * 4), "         16         17           " + std::string("         19"));
  DBUSEAREA(false, "", path, "", true, true, "");
  DBGOTO(4);
  EXPECT_EQ(FIELDGET(1).chr(), texts[3]);
}

TEST(DbfHeader, CountAndDateKeptRightOnAppend) {
  TempDir tmp;
  std::string path = tmp.file("COUNT.DBF");
  // The header is 32 + 32 + 2 = 66 and the record is 1001 bytes, which the size check at the end
  // relies on.
  DBCREATE(path, {{"A", 'C', 1000, 0}});
  std::string b = readFile(path);
  // Byte 1 = 80 stores the year 1980, so the check after the appends shows that the date was
  // rewritten to today.
  b[1] = 80;  // an old update date
  writeFile(path, b);
  DBUSEAREA(false, "", path, "", true, false, "");  // shared, so the test can read the file meanwhile
  for (int i = 0; i < 2000; ++i) DBAPPEND();  // 2 MB: more than one record window
  DBGOTO(1);
  // Records that reached the disk are counted in the header before the close.
  b = readFile(path);
  EXPECT_EQ(le32(b, 4), 2000u);
  EXPECT_EQ(b.substr(1, 3), todayBytes());
  DBCLOSEAREA();
  b = readFile(path);
  EXPECT_EQ(b.size(), 66u + 2000 * 1001 + 1);
  // A read-only open changes nothing.
  DBUSEAREA(false, "", path, "", true, true, "");
  DBCLOSEAREA();
  EXPECT_EQ(readFile(path), b);
}

}  // namespace
}  // namespace plat
