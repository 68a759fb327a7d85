// Damaged tables and memo files: each damage, at an offset computed from the
// file form, must give a Corruption or Unsupported error naming the damaged
// file, never a crash, a hang or garbage, and must leave both files unchanged.
#include <gtest/gtest.h>

#include <functional>

#include "platform/table/workareas.h"
#include "tests/support/table_test_support.h"

namespace plat {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Stores the low 16 bits of v least-significant byte first; 60000 becomes the bytes 0x60, 0xEA.
// The caller must make sure that b already holds at + 2 bytes.
void putLe16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
// Byte i gets v shifted right by 8·i, truncated by the char cast, so 0xFFFFFFFF gives four 0xFF
// bytes. The caller must make sure that b already holds at + 4 bytes.
void putLe32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
// The most-significant byte comes first. The tests write the memo file's numbers this way: the
// next-free block at 0, and a block's type and text length at 1024 and 1028.
void putBe32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * (3 - i)));
}

// The FoxPro-form fixture: NAZIV C5 (record offset 1), IZNOS N5.1 (6), OPIS M10
// (11); record length 21, header 32 + 3 x 32 + 2 = 130; two records whose
// memo texts are in blocks 16 and 17.
constexpr std::size_t kHeader = 130, kRecord = 21, kMemoField = 11;
// The first 32-byte descriptor follows the 32-byte table header. The three descriptors end at 128,
// where the terminator byte sits; the "no field descriptors" damage puts 0x0D at the first
// descriptor instead.
constexpr std::size_t kDescriptor0 = 32, kTerminator = 32 + 3 * 32;
// Maps a 1-based record number to its flag byte in the file. Record 2 is at 130 + 21 = 151.
std::size_t recordAt(int r) { return kHeader + (r - 1) * kRecord; }

// Whole file images, held as byte strings so that damages can be patched in before writing.
struct Files {
  std::string dbf, memo;
};

// Builds the table through the work-area calls, captures both images after close, and removes the
// files. Each test then writes its own copies under other names, and the fixture may be built
// again in the same directory.
Files fptFixture(const TempDir& tmp) {
  std::string path = tmp.file("fix.dbf");
  DBCREATE(path, {{"NAZIV", 'C', 5, 0}, {"IZNOS", 'N', 5, 1}, {"OPIS", 'M', 10, 0}});
  DBUSEAREA(false, "", path, "", false, false, "");
  for (const char* t : {"Prvi", "Drugi"}) {
    DBAPPEND();
    FIELDPUT(1, Value::chr(t));
    FIELDPUT(2, Value::num(1.5));
    FIELDPUT(3, Value::chr(t));
  }
  DBCLOSEAREA();
  Files f{readFile(path), readFile(tmp.file("fix.fpt"))};
  std::filesystem::remove(path);
  std::filesystem::remove(tmp.file("fix.fpt"));
  return f;
}

// Which of the two files the raised error must name.
enum class Named { Table, Memo };

struct Damage {
  const char* what;
  bool oldForm;  // the 0x83 + DBT fixture instead of the 0xF5 + FPT one
  std::function<void(std::string& dbf, std::string& memo)> apply;
  Named named;
};

// Opens the table read-write and exclusively, and reads every field of every record.
void openAndReadAll(const std::string& path) {
  // Every field, memo ones included, is fetched. This reaches the memo blocks themselves, so block
  // damage is met here even when open() finds nothing wrong.
  DBUSEAREA(false, "", path, "", false, false, "");
  for (DBGOTOP(); !DBEOF(); DBSKIP())
    for (int i = 1; i <= FCOUNT(); ++i) FIELDGET(i);
}

// Each damage gets a fresh directory and fixture. The error must be Corruption or Unsupported,
// name the right file and mention an offset, and both files must still equal the damaged images
// after close, although the table was opened for writing.
TEST(DamagedInput, EachDamageIsAnErrorNamingTheFileAndNothingIsWritten) {
  // Offsets are derived from the layout. 75 is the type byte of the second descriptor. 81 is
  // IZNOS's decimal count, where 5 equals its length. 112 is the length byte of the third
  // descriptor. A header length of 131 is off by one. A count of 3 claims a record that the file
  // lacks.
  const std::vector<Damage> damages = {
      {"table shorter than its header", false, [](auto& d, auto&) { d.resize(20); }, Named::Table},
      {"table cut inside the descriptors", false, [](auto& d, auto&) { d.resize(50); }, Named::Table},
      {"table cut inside the records", false, [](auto& d, auto&) { d.resize(recordAt(2) + 5); }, Named::Table},
      {"record count beyond the end", false, [](auto& d, auto&) { putLe32(d, 4, 3); }, Named::Table},
      {"record count far beyond the end", false, [](auto& d, auto&) { putLe32(d, 4, 0xFFFFFFFF); }, Named::Table},
      {"more records than counted", false, [](auto& d, auto&) { putLe32(d, 4, 1); }, Named::Table},
      {"header length past the file", false, [](auto& d, auto&) { putLe16(d, 8, 60000); }, Named::Table},
      {"header length cutting the descriptors", false, [](auto& d, auto&) { putLe16(d, 8, 32 + 64); }, Named::Table},
      {"header length too short for a field", false, [](auto& d, auto&) { putLe16(d, 8, 40); }, Named::Table},
      {"header length off by one", false, [](auto& d, auto&) { putLe16(d, 8, kHeader + 1); }, Named::Table},
      {"record length against the fields", false, [](auto& d, auto&) { putLe16(d, 10, kRecord + 1); }, Named::Table},
      {"descriptor terminator missing", false, [](auto& d, auto&) { d[kTerminator] = 'X'; }, Named::Table},
      {"no field descriptors", false, [](auto& d, auto&) { d[kDescriptor0] = 0x0D; }, Named::Table},
      {"empty field name", false, [](auto& d, auto&) { d[kDescriptor0] = 0; }, Named::Table},
      {"version 0x30", false, [](auto& d, auto&) { d[0] = 0x30; }, Named::Table},
      {"version 0x8B", false, [](auto& d, auto&) { d[0] = static_cast<char>(0x8B); }, Named::Table},
      {"version 0x00", false, [](auto& d, auto&) { d[0] = 0; }, Named::Table},
      {"plain version with a memo field", false, [](auto& d, auto&) { d[0] = 0x03; }, Named::Table},
      {"unknown field type", false, [](auto& d, auto&) { d[kDescriptor0 + 32 + 11] = 'B'; }, Named::Table},
      {"date field of length 5", false, [](auto& d, auto&) { d[kDescriptor0 + 32 + 11] = 'D'; }, Named::Table},
      {"memo field of length 4", false, [](auto& d, auto&) { d[kDescriptor0 + 64 + 16] = 4; }, Named::Table},
      {"numeric decimals past the length", false, [](auto& d, auto&) { d[kDescriptor0 + 32 + 17] = 5; }, Named::Table},
      {"incomplete mark of an interrupted pack", false, [](auto& d, auto&) { d[14] = 1; }, Named::Table},
      {"deletion flag neither blank nor *", false, [](auto& d, auto&) { d[recordAt(2)] = 'X'; }, Named::Table},
      {"memo reference not a number", false, [](auto& d, auto&) { d.replace(recordAt(1) + kMemoField, 10, "     12AB "); }, Named::Table},
      {"memo reference to block 0", false, [](auto& d, auto&) { d.replace(recordAt(1) + kMemoField, 10, "         0"); }, Named::Table},
      {"memo reference past the memo file", false, [](auto& d, auto&) { d.replace(recordAt(2) + kMemoField, 10, "       999"); }, Named::Memo},
      {"memo reference far past the file", false, [](auto& d, auto&) { d.replace(recordAt(2) + kMemoField, 10, "4294967295"); }, Named::Memo},
      {"memo reference inside the header", false, [](auto& d, auto&) { d.replace(recordAt(1) + kMemoField, 10, "         3"); }, Named::Memo},
      {"memo text length past the file", false, [](auto&, auto& m) { putBe32(m, 1024 + 4, 0x7FFFFFFF); }, Named::Memo},
      {"memo block of unknown type", false, [](auto&, auto& m) { putBe32(m, 1024, 9); }, Named::Memo},
      {"memo file shorter than its header", false, [](auto&, auto& m) { m.resize(100); }, Named::Memo},
      {"memo file emptied", false, [](auto&, auto& m) { m.clear(); }, Named::Memo},
      {"old form: text without end marker", true, [](auto&, auto& m) { m.resize(512 + 5); }, Named::Memo},
      {"old form: reference past the file", true, [](auto& d, auto&) { d.replace(32 + 64 + 1 + 6, 10, "        50"); }, Named::Memo},
      {"old form: memo file shorter than its header", true, [](auto&, auto& m) { m.resize(100); }, Named::Memo},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    TempDir tmp;
    Files files;
    std::string dbfPath, memoPath;
    // The old form takes its own fixture with a DBT memo file. Both forms are written as t.dbf
    // plus the memo extension that the version byte selects.
    if (damage.oldForm) {
      testing::OldTable old = testing::oldPartnerFixture();
      files = {old.dbf, old.dbt};
      dbfPath = tmp.file("t.dbf");
      memoPath = tmp.file("t.dbt");
    } else {
      files = fptFixture(tmp);
      dbfPath = tmp.file("t.dbf");
      memoPath = tmp.file("t.fpt");
    }
    // The damaged images stay in files and later serve as the expected disk contents.
    damage.apply(files.dbf, files.memo);
    writeFile(dbfPath, files.dbf);
    writeFile(memoPath, files.memo);

    std::string file, description;
    // Runs the open and read, and catches the error into its kind, the file it names and its
    // description.
    ErrorKind kind = testing::errorKindOf([&] { openAndReadAll(dbfPath); }, &file, &description);
    EXPECT_TRUE(kind == ErrorKind::Corruption || kind == ErrorKind::Unsupported) << errorKindName(kind) << ": "
                                                                                   << description;
    EXPECT_EQ(file, damage.named == Named::Table ? dbfPath : memoPath) << description;
    EXPECT_NE(description.find("offset"), std::string::npos) << description;
    // Closes whatever the failed attempt left in the area before the files are compared.
    DBCLOSEAREA();
    // Equality with the damaged bytes shows that neither open, read nor close wrote anything back.
    EXPECT_EQ(readFile(dbfPath), files.dbf);
    EXPECT_EQ(readFile(memoPath), files.memo);
  }
}

// Deviations that must still read correctly, and a damage that is only refused when it matters.
TEST(DamagedInput, ToleratedForms) {
  TempDir tmp;
  Files f = fptFixture(tmp);
  // No end-of-file byte at all; FPT block size 0 (1-byte blocks) with
  // references rewritten to byte offsets.
  f.dbf.pop_back();
  // Bytes 6 and 7 of the memo header hold the block size. Zeroing them means one-byte blocks, so a
  // reference is a byte offset. The fixture's blocks 16 and 17 therefore become 1024 and 1088,
  // which implies 64-byte blocks in the fixture.
  f.memo[6] = f.memo[7] = 0;
  f.dbf.replace(recordAt(1) + kMemoField, 10, "      1024");
  // Leading zeros inside the reference field must also be accepted.
  f.dbf.replace(recordAt(2) + kMemoField, 10, "  00001088");
  writeFile(tmp.file("t.dbf"), f.dbf);
  writeFile(tmp.file("t.fpt"), f.memo);
  DBUSEAREA(false, "", tmp.file("t.dbf"), "", false, true, "");
  EXPECT_EQ(FIELDGET(3).chr(), "Prvi");
  DBSKIP();
  EXPECT_EQ(FIELDGET(3).chr(), "Drugi");
  DBCLOSEAREA();

  // A stale next-free block is only refused when a text is about to be written.
  f = fptFixture(tmp);
  // The next-free block now equals the block of "Prvi", so an appended text would overwrite it.
  // Reading still works, but the write at 337 must raise Corruption naming s.fpt.
  putBe32(f.memo, 0, 16);  // points at the first live text
  writeFile(tmp.file("s.dbf"), f.dbf);
  writeFile(tmp.file("s.fpt"), f.memo);
  DBUSEAREA(false, "", tmp.file("s.dbf"), "", false, false, "");
  EXPECT_EQ(FIELDGET(3).chr(), "Prvi");
  std::string file;
  EXPECT_EQ(testing::errorKindOf([] { FIELDPUT(3, Value::chr("novi")); }, &file), ErrorKind::Corruption);
  EXPECT_EQ(file, tmp.file("s.fpt"));
  DBCLOSEAREA();
  // The refused write must leave the memo file byte-identical, header included, even after close
  // flushes.
  EXPECT_EQ(readFile(tmp.file("s.fpt")), f.memo);
}

}  // namespace
}  // namespace plat
