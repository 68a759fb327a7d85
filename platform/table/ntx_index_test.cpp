// NTX files made by the engine: the bytes of the header, the keys of every
// type in order under each code page, rebuilds, and an independent reader
// that knows nothing but the published layout.
#include "platform/table/ntx_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "platform/table/codepage.h"
#include "platform/table/ntx_memory_table.h"
#include "platform/table/ntx_walk.h"
#include "platform/table/settings.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// ---- an independent reader, written from the file layout alone -------------

struct Entry {
  // The key bytes exactly as stored, keySize() long, blanks included.
  std::string key;
  std::uint32_t recNo;
};

// Reads an index only through the byte offsets used below: root at 4, free list at 8, item size at
// 12, key size at 14, max items at 18, half page at 20; each page holds a count, item offsets, and
// items of child, record number and key.
class PlainReader {
 public:
  explicit PlainReader(std::vector<std::uint8_t> bytes) : b_(std::move(bytes)) {}

  // Little-endian; at() makes a read past the end throw instead of reading outside the buffer.
  unsigned u16(std::size_t at) const { return b_.at(at) | b_.at(at + 1) << 8; }
  std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
  unsigned keySize() const { return u16(14); }
  unsigned maxItems() const { return u16(18); }
  unsigned halfPage() const { return u16(20); }

  // Reads every entry in order; checks what a reader must be able to rely on.
  std::vector<Entry> entries() {
    // Besides the first word, the item size must be the key size plus 8 bytes for the child
    // pointer and record number.
    EXPECT_EQ(u16(0), 6u);
    EXPECT_EQ(u16(12), keySize() + 8);
    EXPECT_EQ(u32(8), 0u) << "free list after a rebuild";
    EXPECT_EQ(b_.size() % 1024, 0u);
    std::vector<Entry> out;
    leafDepth_ = -1;
    // The root's file offset is stored at byte 4.
    walk(u32(4), 0, true, out);
    return out;
  }

 private:
  // In-order walk: the subtree of slot i is visited before slot i's own entry, so entries come out
  // in key order.
  void walk(std::uint32_t page, int depth, bool root, std::vector<Entry>& out) {
    EXPECT_TRUE(seen_.insert(page).second) << "page reached twice";
    EXPECT_EQ(page % 1024, 0u);
    EXPECT_LE(page + 1024, b_.size());
    // Stops on a misaligned or out-of-range page, or beyond depth 40, so a broken file cannot loop
    // or read past the end; the checks above have already recorded the failure.
    if (page % 1024 || page + 1024 > b_.size() || depth > 40) return;
    unsigned n = u16(page);
    EXPECT_LE(n, maxItems());
    if (!root) {
      // Only non-root pages must be at least half full.
      EXPECT_GE(n, halfPage());
    }
    // A page of n keys has n + 1 slots; the last carries only a child pointer and no entry.
    for (unsigned i = 0; i <= n; ++i) {
      std::size_t item = page + u16(page + 2 + 2 * i);
      std::uint32_t child = u32(item);
      if (child)
        walk(child, depth + 1, false, out);
      else if (i == 0) {
        if (leafDepth_ < 0) leafDepth_ = depth;
        EXPECT_EQ(depth, leafDepth_) << "leaves at different depths";
      }
      if (i < n)
        out.push_back(
            Entry{std::string(reinterpret_cast<const char*>(&b_[item + 8]), keySize()), u32(item + 4)});
    }
  }

  std::vector<std::uint8_t> b_;
  std::set<std::uint32_t> seen_;
  // -1 until the first leaf sets it.
  int leafDepth_ = -1;
};

// ---- fixtures ---------------------------------------------------------------

class NtxIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name combines the random seed and the test name so tests get separate files;
    // removing it first clears anything left by an earlier run.
    dir_ = fs::temp_directory_path() /
           ("ntx_index_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Code page and date format are reset for each test so the results do not depend on what an
    // earlier test set.
    SETCODEPAGE("EN");
    setDateFormat("dd.mm.yy");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Reads the whole file; an index that is still open is read through another handle, so tests
  // release it first where its handle would be in the way.
  static std::vector<std::uint8_t> bytesOf(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void writeBytes(const std::string& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  fs::path dir_;
};

std::string name(std::mt19937& rng, std::size_t len) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdz09";
  std::string s(len, ' ');
  // used is 0 to len, so both all-blank names and full-length names occur; the tail stays blank.
  std::size_t used = rng() % (len + 1);
  for (std::size_t i = 0; i < used; ++i) s[i] = kLetters[rng() % (sizeof kLetters - 1)];
  return s;
}

// ---- keys of every type, in order, with record numbers ---------------------

enum class Kind { Character, Numeric, Date };

MemoryTable tableOf(Kind kind, std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  MemoryTable t({{"NAZIV", 'C', 12, 0}, {"IZNOS", 'N', 9, 2}, {"DATUM", 'D', 8, 0}});
  for (std::size_t i = 0; i < n; ++i) {
    // Few distinct values, so that equal keys are common and record order shows.
    double amount = static_cast<double>(static_cast<int>(rng() % 20001) - 10000) / 4.0;
    // About one record in ten gets the empty date.
    Date d = (rng() % 10 == 0)
                 ? Date{}
                 : Date::fromYmd(1990 + static_cast<int>(rng() % 40), 1 + rng() % 12, 1 + rng() % 28);
    // Only the character kind needs 12-character names; the others use 3 characters, and their
    // name field is not the key.
    t.add({Value::chr(name(rng, kind == Kind::Character ? 12 : 3)), Value::num(amount, 9, 2), Value::date(d)},
          rng() % 7 == 0);
  }
  (void)kind;
  return t;
}

const char* exprOf(Kind kind) {
  switch (kind) {
    case Kind::Character:
      return "NAZIV";
    case Kind::Numeric:
      return "IZNOS";
    case Kind::Date:
      return "DATUM";
  }
  return "";
}

TEST_F(NtxIndexTest, KeysOfEveryTypeComeBackInOrderWithEveryRecordOnce) {
  // 0, 1, a page's worth plus one, and 100,000 keys.
  for (Kind kind : {Kind::Character, Kind::Numeric, Kind::Date}) {
    int keySize = kind == Kind::Character ? 12 : kind == Kind::Numeric ? 9 : 8;
    // One key more than a page holds forces the tree past a single page.
    std::size_t pagePlusOne = static_cast<std::size_t>(ntxMaxItemsFor(keySize)) + 1;
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, pagePlusOne, std::size_t{100000}}) {
      SCOPED_TRACE(std::string(exprOf(kind)) + " n=" + std::to_string(n));
      MemoryTable t = tableOf(kind, n, static_cast<unsigned>(n) + 7);
      std::string file = path("K.NTX");
      NtxIndex::create(file, exprOf(kind), false, t);
      PlainReader reader(bytesOf(file));
      std::vector<Entry> got = reader.entries();
      ASSERT_EQ(got.size(), n);
      EXPECT_EQ(reader.keySize(), static_cast<unsigned>(keySize));
      // Byte 16 holds the decimals: 2 for IZNOS (N 9,2), 0 for the other keys.
      EXPECT_EQ(bytesOf(file)[16], kind == Kind::Numeric ? 2 : 0);

      // Expected order, from the values themselves.
      std::vector<std::uint32_t> want(n);
      // Record numbers start at 1.
      for (std::uint32_t i = 0; i < n; ++i) want[i] = i + 1;
      auto value = [&](std::uint32_t rec) -> Value {
        return t.row(rec)[kind == Kind::Character ? 0 : kind == Kind::Numeric ? 1 : 2];
      };
      // stable_sort keeps equal keys in ascending record order, which is the order the index must
      // give ties.
      std::stable_sort(want.begin(), want.end(), [&](std::uint32_t a, std::uint32_t b) {
        Value x = value(a), y = value(b);
        if (kind == Kind::Character) return x.chr() < y.chr();
        if (kind == Kind::Numeric) return x.num() < y.num();
        return x.date().julian < y.date().julian;
      });
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(got[i].recNo, want[i]) << "entry " << i;
        if (kind == Kind::Date) {
          EXPECT_EQ(got[i].key, value(want[i]).date().dtos());
        }
        if (kind == Kind::Character) {
          EXPECT_EQ(got[i].key, value(want[i]).chr());
        }
      }
      // ntxCheck reads from a buffer, so the file's bytes are copied into one first.
      std::vector<std::uint8_t> copy = bytesOf(file);
      NtxMemoryBytes bytes(copy.data(), copy.size());
      NtxCheckOptions o;
      // ntxCheck is given the record count, and for character keys the code page the keys were
      // ordered by.
      o.recordCount = static_cast<std::uint32_t>(n);
      if (kind == Kind::Character) o.collation = CodePage::EN;
      EXPECT_NO_THROW(ntxCheck(bytes, file, o));
    }
  }
}

TEST_F(NtxIndexTest, NumericKeysEncodeSignAndMagnitudeAsBytes) {
  EXPECT_EQ(ntxNumericKey(12, 5, 0), "00012");
  // For a negative value each digit d becomes 0x2C - d: here the digits 0,0,0,0,5 become 0x2C four
  // times and then 0x27, so a larger magnitude gives smaller bytes.
  EXPECT_EQ(ntxNumericKey(-5, 5, 0), "\x2C\x2C\x2C\x2C\x27");
  EXPECT_EQ(ntxNumericKey(-10, 5, 0), "\x2C\x2C\x2C\x2B\x2C");
  EXPECT_EQ(ntxNumericKey(-1.25, 6, 2), "\x2C\x2C\x2B.\x2A\x27");
  EXPECT_EQ(ntxNumericKey(0, 5, 0), "00000");
  EXPECT_EQ(ntxNumericKey(-0.001, 5, 2), "00.00");  // rounds to zero: no sign
  // Ascending values must give ascending key strings under plain string comparison, across the
  // sign and across zero.
  std::vector<double> values = {-1000, -999.99, -10, -5, -0.01, 0, 0.01, 5, 10, 999.99, 1000};
  for (std::size_t i = 1; i < values.size(); ++i)
    EXPECT_LT(ntxNumericKey(values[i - 1], 8, 2), ntxNumericKey(values[i], 8, 2)) << values[i];
}

// The names are stored in file order; each build maps the index order back to names by record
// number.
TEST_F(NtxIndexTest, CroatianOrderUnderHr852AndByteOrderUnderEn) {
  // C, Č (AC), Ć (8F), D, Đ (D1), S, Š (E6), Z, Ž (A6), X in code page 852.
  const std::vector<std::string> names = {
      "\xA6"
      "AR",
      "ZEC",
      "XAVER",
      "\xAC"
      "AK",
      "CAR",
      "DAN",
      "\x8F"
      "UP",
      "\xD1"
      "URO",
      "SAT",
      "\xE6"
      "AL",
      "cvijet"};
  auto build = [&](CodePage page) {
    MemoryTable t({{"IME", 'C', 6, 0}}, page);
    // Names are blank-padded to the field width of 6.
    for (const std::string& n : names) t.add({Value::chr(n + std::string(6 - n.size(), ' '))});
    NtxIndex::create(path("IME.NTX"), "IME", false, t);
    std::vector<std::string> order;
    for (const Entry& e : PlainReader(bytesOf(path("IME.NTX"))).entries())
      order.push_back(names[e.recNo - 1]);
    return order;
  };
  EXPECT_EQ(build(CodePage::HR852), (std::vector<std::string>{"CAR", "cvijet",
                                                              "\xAC"
                                                              "AK",
                                                              "\x8F"
                                                              "UP",
                                                              "DAN",
                                                              "\xD1"
                                                              "URO",
                                                              "SAT",
                                                              "\xE6"
                                                              "AL",
                                                              "ZEC",
                                                              "\xA6"
                                                              "AR",
                                                              "XAVER"}));
  // Under EN the expected order is a plain sort by unsigned byte value.
  std::vector<std::string> bytes = names;
  std::sort(bytes.begin(), bytes.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  EXPECT_EQ(build(CodePage::EN), bytes);
}

// Two records inserted out of key order, so the root must list record 2 first.
TEST_F(NtxIndexTest, HeaderBytesOfANewIndex) {
  MemoryTable t({{"CODE", 'C', 10, 0}});
  t.add({Value::chr("B         ")});
  t.add({Value::chr("A         ")});
  NtxIndex::create(path("CODE"), "CODE", false, t);  // the caller adds .ntx (see indexFileOf)
  std::vector<std::uint8_t> b = bytesOf(path("CODE"));
  // One header page and one root page.
  ASSERT_EQ(b.size(), 2048u);
  const std::vector<std::uint8_t> head = {0x06, 0, 0x01, 0, 0x00, 0x04, 0,    0, 0,   0,   0,   0,   0x12, 0,
                                          0x0A, 0, 0,    0, 0x32, 0,    0x19, 0, 'C', 'O', 'D', 'E', 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
  // Everything after the expression up to the end of the header page must be zero, including the
  // unique flag at 278.
  for (std::size_t i = head.size(); i < 1024; ++i) ASSERT_EQ(b[i], 0) << "header byte " << i;
  // Root: two keys, record 2 ("A") first; offsets of a fresh page.
  EXPECT_EQ(b[1024], 2);
  // The first item's offset, from the slot after the count; the record number is at that offset
  // plus 4 and the key at plus 8.
  EXPECT_EQ(b[1026] | b[1027] << 8, 104);
  EXPECT_EQ(b[1024 + 104 + 4], 2);
  EXPECT_EQ(b[1024 + 104 + 8], 'A');
}

TEST_F(NtxIndexTest, EmptyTableGivesTheTwoPageIndexWithKeySizeFromTheBlankRecord) {
  MemoryTable t({{"BROJ", 'C', 10, 0}, {"IZNOS", 'N', 7, 1}});
  t.goTo(1);  // the phantom record of an empty table
  NtxIndex::create(path("E.NTX"), "BROJ", false, t);
  std::vector<std::uint8_t> b = bytesOf(path("E.NTX"));
  ASSERT_EQ(b.size(), 2048u);
  EXPECT_EQ(b[14], 10);
  // The root pointer at byte 4 is 1024, the page right after the header.
  EXPECT_EQ(b[4] | b[5] << 8, 1024);
  NtxIndex::create(path("N.NTX"), "IZNOS", false, t);
  b = bytesOf(path("N.NTX"));
  // A key on N 7,1 takes its size 7 and decimals 1 from the field.
  EXPECT_EQ(b[14], 7);
  EXPECT_EQ(b[16], 1);
  NtxIndex::create(path("S.NTX"), "STR(IZNOS*2)", false, t);
  EXPECT_EQ(bytesOf(path("S.NTX"))[14], 12);  // STR's default: 10 integer places + ".0"
}

TEST_F(NtxIndexTest, RebuildKeepsTheFilesGeometryAndCountsTheVersion) {
  MemoryTable t({{"K", 'C', 10, 0}});
  for (int i = 0; i < 300; ++i) {
    std::string k = std::to_string(1000 - i);
    t.add({Value::chr(k + std::string(10 - k.size(), ' '))});
  }
  NtxIndex::create(path("G.NTX"), "K", false, t);
  // Another writer's fill: max 40, half 20, version 7, a free-list entry, and the
  // expression in its own spelling.
  std::vector<std::uint8_t> b = bytesOf(path("G.NTX"));
  // The header is edited by hand: version 7, max 40, half 20, a free-list pointer, and the
  // expression "k " in lower case with a trailing blank.
  b[2] = 7;
  b[18] = 40;
  b[20] = 20;
  b[8] = 0x00;
  b[9] = 0x04;  // free list -> page 1024 (a lie, but in the file)
  const char expr[] = "k ";
  std::memcpy(&b[22], expr, sizeof expr);
  writeBytes(path("G.NTX"), b);

  t.goTo(5);
  auto index = NtxIndex::open(path("G.NTX"), t);
  // Record 1 holds "1000"; changing it to zeros makes it the smallest key, checked below.
  t.row(1)[0] = Value::chr("0000000000");
  index->rebuild(t);
  // The record position set before the rebuild must be the current record again afterwards.
  EXPECT_EQ(t.recNo(), 5u) << "position restored";
  index.reset();  // the open index holds its file exclusively
  b = bytesOf(path("G.NTX"));
  // The version is counted up from the edited 7 while max, half and the expression's spelling are
  // kept; only the free list is cleared.
  EXPECT_EQ(b[2], 8);
  EXPECT_EQ(b[18], 40);
  EXPECT_EQ(b[20], 20);
  EXPECT_EQ(b[8] | b[9], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[22])), "k ");
  std::vector<Entry> got = PlainReader(b).entries();
  ASSERT_EQ(got.size(), 300u);
  EXPECT_EQ(got[0].recNo, 1u);
  // Keys run from "1000" (record 1) down to "701" (record 300); as character keys, "701" sorts
  // before every other key starting with 7, 8 or 9.
  EXPECT_EQ(got[1].recNo, 300u);

  // A key whose size changes (TRIM on another current record) gets the formula's geometry.
  index.reset();
  // The key size follows the current record: record 2 trimmed gives 5 bytes, so the rebuild takes
  // max and half from ntxMaxItemsFor(5) instead of keeping the old header's values.
  NtxIndex::create(path("T.NTX"), "TRIM(K)", false, t);
  t.row(2)[0] = Value::chr("12345     ");
  t.goTo(2);
  index = NtxIndex::open(path("T.NTX"), t);
  index->rebuild(t);
  index.reset();
  b = bytesOf(path("T.NTX"));
  EXPECT_EQ(b[14], 5);
  EXPECT_EQ(b[18], ntxMaxItemsFor(5));
  EXPECT_EQ(b[20], ntxMaxItemsFor(5) / 2);
  EXPECT_EQ(PlainReader(b).entries().size(), 300u);
}

TEST_F(NtxIndexTest, UniqueKeepsTheFirstRecordOfEachKey) {
  MemoryTable t({{"K", 'C', 2, 0}});
  for (const char* k : {"BB", "AA", "BB", "CC", "AA"}) t.add({Value::chr(k)});
  NtxIndex::create(path("U.NTX"), "K", true, t);
  std::vector<std::uint8_t> b = bytesOf(path("U.NTX"));
  // Byte 278 is the unique flag.
  EXPECT_EQ(b[278], 1);
  std::vector<Entry> got = PlainReader(b).entries();
  ASSERT_EQ(got.size(), 3u);
  // Only the first record of each key stays: AA from record 2, BB from 1, CC from 4; records 3 and
  // 5 are dropped.
  EXPECT_EQ(got[0].recNo, 2u);
  EXPECT_EQ(got[1].recNo, 1u);
  EXPECT_EQ(got[2].recNo, 4u);
}

TEST_F(NtxIndexTest, AFailingKeyLeavesTheOldFileUntouched) {
  MemoryTable t({{"K", 'C', 3, 0}, {"N", 'N', 3, 0}});
  t.add({Value::chr("abc"), Value::num(1, 3, 0)});
  t.add({Value::chr("abd"), Value::num(2, 3, 0)});
  // 10/N can be evaluated while every N is nonzero.
  NtxIndex::create(path("F.NTX"), "STR(10/N)", false, t);
  std::vector<std::uint8_t> before = bytesOf(path("F.NTX"));
  auto index = NtxIndex::open(path("F.NTX"), t);
  // N = 0 makes the expression raise while record 2's key is built, so the rebuild fails.
  t.row(2)[1] = Value::num(0, 3, 0);
  EXPECT_THROW(index->rebuild(t), RuntimeError);
  index.reset();
  // The failed rebuild must leave the file byte for byte as it was.
  EXPECT_EQ(bytesOf(path("F.NTX")), before);
  // And a type that changes between records names the index and the expression.
  MemoryTable mixed({{"K", 'C', 3, 0}, {"N", 'N', 3, 0}});
  mixed.add({Value::chr("abc"), Value::num(1, 3, 0)});
  mixed.add({Value::chr("abd"), Value::num(2, 3, 0)});
  try {
    // The first record yields character K and the second numeric N, so the key type changes
    // between records.
    NtxIndex::create(path("M.NTX"), "IIF(N=1, K, N)", false, mixed);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.info().kind, ErrorKind::TypeMismatch);
    EXPECT_EQ(e.info().file, path("M.NTX"));
    EXPECT_NE(e.info().description.find("IIF(N=1, K, N)"), std::string::npos);
  }
  // A failed create leaves no file at the path.
  EXPECT_FALSE(fs::exists(path("M.NTX")));
}

TEST_F(NtxIndexTest, AnIndexHeldElsewhereIsASharingViolation) {
  MemoryTable t({{"K", 'C', 3, 0}});
  t.add({Value::chr("abc")});
  NtxIndex::create(path("H.NTX"), "K", false, t);
  // This handle denies no sharing, but open asks for exclusive access, so the open must fail.
  File holder = File::open(path("H.NTX"), FileAccess::Read, FileShare::DenyNone);
  try {
    NtxIndex::open(path("H.NTX"), t);
    FAIL() << "opened an index another handle holds";
  } catch (const OsError& e) {
    EXPECT_TRUE(e.isSharingViolation());
  }
}

TEST_F(NtxIndexTest, OpenEvaluatesTheStoredExpressionOnce) {
  MemoryTable t({{"K", 'C', 3, 0}});
  t.add({Value::chr("abc")});
  NtxIndex::create(path("O.NTX"), "K", false, t);
  MemoryTable other({{"X", 'C', 3, 0}});
  other.add({Value::chr("abc")});
  try {
    // The other table has no field K, so compiling the stored expression fails at open.
    NtxIndex::open(path("O.NTX"), other);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.info().kind, ErrorKind::UndefinedName);
    EXPECT_EQ(e.info().file, path("O.NTX"));
  }
  std::vector<std::uint8_t> b = bytesOf(path("O.NTX"));
  // The stored expression is overwritten with a new one; sizeof includes the terminating zero
  // byte.
  const char expr[] = "VAL(K)+1 > 'x'";
  std::memcpy(&b[22], expr, sizeof expr);
  writeBytes(path("O.NTX"), b);
  EXPECT_THROW(NtxIndex::open(path("O.NTX"), t), RuntimeError);
}

}  // namespace
}  // namespace plat
