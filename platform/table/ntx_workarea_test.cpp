// The index operations of the work areas over real DBF tables.
#include <gtest/gtest.h>

#include "platform/os/file.h"
#include "platform/table/codepage.h"
#include "platform/table/ntx_walk.h"
#include "platform/table/settings.h"
#include "platform/table/workareas.h"
#include "tests/support/table_test_support.h"

namespace plat {
namespace {

using testing::readFile;
using testing::TempDir;

// Each test starts from table KD.DBF under code page HR852 with deleted records hidden. It has
// five records whose BROJ runs 3, 2, 1, 0, -1; record 2 is deleted, and the table is reopened in
// area 1.
class NtxWorkAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SETCODEPAGE("HR852");
    setDeletedHidden(true);
    DBCLOSEALL();
    table_ = dir_.file("KD.DBF");
    DBCREATE(table_, {{"NAZIV", 'C', 8, 0}, {"BROJ", 'N', 5, 0}});
    open();
    const char* names[] = {
        "\xA7"
        "AR",
        "CAR",
        "\xAC"
        "AK",
        "ZEC", "AB"};
    for (int i = 0; i < 5; ++i) {
      DBAPPEND();
      FIELDPUT(1, Value::chr(names[i]));
      FIELDPUT(2, Value::num(3 - i));
    }
    // Record 2 is deleted so the tests can show that an index still holds a key for it.
    DBGOTO(2);
    DBDELETE();
    DBCLOSEAREA();
    open();
  }
  void TearDown() override { DBCLOSEALL(); }

  void open() {
    DBSELECTAREA("1");
    DBUSEAREA(false, "", table_, "", false, false, "HR852");
  }

  // Checks the file with ntxCheck against `records` records, then returns its record numbers in
  // key order. A file shorter than the two-page empty index returns none and is not walked.
  std::vector<std::uint32_t> order(const std::string& file, std::optional<CodePage> collation,
                                   std::uint32_t records = 5) {
    std::string b = readFile(file);
    NtxMemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    NtxCheckOptions o;
    o.recordCount = records;
    o.collation = collation;
    EXPECT_NO_THROW(ntxCheck(bytes, file, o));
    std::vector<std::uint32_t> recs;
    if (b.size() < 2048) return recs;
    ntxWalk(bytes, ntxReadHeader(bytes, file), file, [&](const NtxVisit& v) { recs.push_back(v.recNo); });
    return recs;
  }

  TempDir dir_;
  std::string table_;
};

TEST_F(NtxWorkAreaTest, CreateAddsTheExtensionCoversDeletedRecordsAndStaysOpen) {
  DBCREATEINDEX(dir_.file("KD_NA"), "NAZIV");
  ASSERT_EQ(currentIndexes().size(), 1u);
  // A name without an extension gets lower-case .ntx; a name given with .NTX keeps it.
  EXPECT_EQ(currentIndexes()[0]->path(), dir_.file("KD_NA.ntx"));
  DBCREATEINDEX(dir_.file("KD_BR.NTX"), "BROJ");
  EXPECT_EQ(currentIndexes().size(), 2u);
  DBCLOSEAREA();
  // Record 2, though deleted, keeps its place in the order.
  EXPECT_EQ(order(dir_.file("KD_NA.ntx"), CodePage::HR852), (std::vector<std::uint32_t>{5, 2, 3, 4, 1}));
  // BROJ ascends: -1, 0, 1, 2, 3 belong to records 5, 4, 3, 2, 1.
  EXPECT_EQ(order(dir_.file("KD_BR.NTX"), std::nullopt), (std::vector<std::uint32_t>{5, 4, 3, 2, 1}));
}

TEST_F(NtxWorkAreaTest, SetIndexThenRebuildAfterChangesAndClear) {
  DBCREATEINDEX(dir_.file("KD_NA"), "UPPER(NAZIV)");
  ORDLISTCLEAR();
  EXPECT_TRUE(currentIndexes().empty());
  DBCLOSEAREA();
  open();
  DBGOTO(1);
  FIELDPUT(1, Value::chr("AAA"));  // no index open: the file does not learn of it
  DBSETINDEX(dir_.file("KD_NA"));
  EXPECT_FALSE(NETERR());
  ASSERT_EQ(currentIndexes().size(), 1u);
  DBSETINDEX(dir_.file("KD_NA.ntx"));  // the same file again: still one handle, no self-conflict
  EXPECT_EQ(currentIndexes().size(), 1u);
  ORDLISTREBUILD();
  DBCLOSEAREA();
  // Record 1's AAA now sorts first, ahead of AB in record 5, so the rebuild read the table as it
  // is now, not the file's old keys.
  EXPECT_EQ(order(dir_.file("KD_NA.ntx"), CodePage::HR852), (std::vector<std::uint32_t>{1, 5, 2, 3, 4}));
  std::string b = readFile(dir_.file("KD_NA.ntx"));
  // The creation writes version 1, and one rebuild makes it 2.
  EXPECT_EQ(testing::le16(b, 2), 2u) << "version counted up by the rebuild";
}

TEST_F(NtxWorkAreaTest, AHeldIndexSetsNetErrAndOpensNothing) {
  DBCREATEINDEX(dir_.file("KD_NA"), "NAZIV");
  DBCLOSEAREA();
  open();
  {
    File holder = File::open(dir_.file("KD_NA.ntx"), FileAccess::ReadWrite, FileShare::Exclusive);
    DBSETINDEX(dir_.file("KD_NA"));
    // A sharing violation is the one failure DBSETINDEX swallows; it is reported only through
    // NETERR.
    EXPECT_TRUE(NETERR());
    EXPECT_TRUE(currentIndexes().empty());
    ORDLISTREBUILD();  // nothing open: nothing happens
  }
  // The holder's File closed at the end of the block, so the same open now succeeds and clears
  // NETERR.
  DBSETINDEX(dir_.file("KD_NA"));
  EXPECT_FALSE(NETERR());
  EXPECT_EQ(currentIndexes().size(), 1u);
}

TEST_F(NtxWorkAreaTest, OtherFailuresAreErrors) {
  try {
    DBSETINDEX(dir_.file("MISSING"));
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.info().kind, ErrorKind::IOError);
    // A missing file raises IOError and leaves NETERR false, unlike a held one.
    EXPECT_FALSE(NETERR());
  }
  EXPECT_THROW(DBCREATEINDEX(dir_.file("LONG"), "NAZIV" + std::string(300, ' ')), RuntimeError);
  EXPECT_THROW(DBCREATEINDEX(dir_.file("BAD"), "NAZIV +"), RuntimeError);
  DBCLOSEAREA();
  try {
    DBSETINDEX(dir_.file("KD_NA"));
    FAIL();
  } catch (const RuntimeError& e) {
    // With no table in the area, currentTable raises NoTable before the index name is even
    // resolved.
    EXPECT_EQ(e.info().kind, ErrorKind::NoTable);
  }
}

TEST_F(NtxWorkAreaTest, PackRebuildsTheOpenIndex) {
  DBCREATEINDEX(dir_.file("KD_NA"), "NAZIV");
  __DBPACK();
  DBCLOSEAREA();
  // Pack drops record 2 and renumbers records 3, 4, 5 as 2, 3, 4, so the former order 5, 3, 4, 1
  // reads 4, 2, 3, 1 over four records.
  EXPECT_EQ(order(dir_.file("KD_NA.ntx"), CodePage::HR852, 4), (std::vector<std::uint32_t>{4, 2, 3, 1}));
}

TEST_F(NtxWorkAreaTest, AnEmptyTableGetsTheTwoPageIndexSizedByItsBlankRecord) {
  DBCLOSEAREA();
  std::string empty = dir_.file("KGRUPA.DBF");
  DBCREATE(empty, {{"BROJ", 'C', 10, 0}, {"NAZIV", 'C', 30, 0}, {"AKTIVAN", 'L', 1, 0}});
  DBUSEAREA(false, "", empty, "", false, false, "HR852");
  DBCREATEINDEX(dir_.file("KGRUPA"), "BROJ");
  DBCREATEINDEX(dir_.file("KGRUPA_L"), "AKTIVAN");
  DBCLOSEAREA();
  std::string b = readFile(dir_.file("KGRUPA.ntx"));
  // The file is a header page plus an empty root page. Byte 14 holds the key size taken from the
  // blank record, BROJ's width of 10; byte 4 holds the root at 1024, whose count is 0.
  ASSERT_EQ(b.size(), 2048u);
  EXPECT_EQ(testing::le16(b, 14), 10u);
  EXPECT_EQ(testing::le32(b, 4), 1024u);
  EXPECT_EQ(testing::le16(b, 1024), 0u);
  EXPECT_EQ(testing::le16(readFile(dir_.file("KGRUPA_L.ntx")), 14), 1u);
}

TEST_F(NtxWorkAreaTest, LogicalKeysAreOneByteFalseFirst) {
  DBCLOSEAREA();
  std::string t = dir_.file("L.DBF");
  DBCREATE(t, {{"OK", 'L', 1, 0}});
  DBUSEAREA(false, "", t, "", false, false, "");
  for (bool v : {true, false, true, false}) {
    DBAPPEND();
    FIELDPUT(1, Value::logical(v));
  }
  DBCREATEINDEX(dir_.file("L"), "OK");
  DBCLOSEAREA();
  // False keys sort before true ones, and equal keys follow record number: records 2, 4, then 1,
  // 3.
  EXPECT_EQ(order(dir_.file("L.ntx"), std::nullopt, 4), (std::vector<std::uint32_t>{2, 4, 1, 3}));
  std::string b = readFile(dir_.file("L.ntx"));
  // A logical key is one byte wide.
  EXPECT_EQ(testing::le16(b, 14), 1u);
}

}  // namespace
}  // namespace plat
