// Index files built ahead against the same files built one by one at their
// turn: the same bytes; and everything that may not be taken (a table changed
// since, a header changed since, a key that fails) is built at its turn
// instead, with the error of its own rebuild.
#include "platform/table/ntx_ahead.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/table/workareas.h"
#include "tests/support/table_test_support.h"

namespace plat {
namespace {

using testing::readFile;

class NtxAheadTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }
  // Nothing a build ahead wrote is left under a temporary name.
  bool noTemporaries() const {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir_.file("")))) {
      if (e.path().filename().string().rfind("~TMP~", 0) == 0) return false;
    }
    return true;
  }
  testing::TempDir dir_;

  // A table of `n` records with a name, a number and a blank field, and the
  // three indexes over it.
  void makeTable(int n) {
    DBCLOSEALL();
    DBCREATE(table(), {{"NAZIV", 'C', 20, 0}, {"BROJ", 'N', 6, 0}, {"PRAZNO", 'C', 8, 0}});
    DBUSEAREA(true, "", table(), "T", false, false, "");
    for (int i = 0; i < n; ++i) {
      DBAPPEND();
      FIELDPUT(1, Value::chr("Firma " + std::to_string((i * 7919) % 1000)));
      FIELDPUT(2, Value::num((i * 31) % 997, 6, 0));
    }
    for (const auto& [file, key] : indexes()) DBCREATEINDEX(path(file), key);
    DBCLOSEALL();
  }
  std::string table() { return path("T.DBF"); }
  static std::vector<std::pair<std::string, std::string>> indexes() {
    return {{"T_NAZ.NTX", "UPPER(NAZIV)"}, {"T_BR.NTX", "STR(BROJ,6)+NAZIV"}, {"T_PR.NTX", "PRAZNO"}};
  }
  std::vector<std::string> indexPaths() {
    std::vector<std::string> out;
    for (const auto& [file, key] : indexes()) out.push_back(path(file));
    return out;
  }
  // The run's rebuild: the table opened anew for each index.
  // How many files built ahead were taken.
  std::size_t rebuildEach(bool ahead) {
    NtxAhead built;
    bool started = false;
    for (const std::string& index : indexPaths()) {
      DBUSEAREA(true, "", table(), "T", false, false, "");
      if (ahead && !started) {
        built = NtxAhead::rebuilds(currentTable(), indexPaths());
        started = true;
      }
      DBSETINDEX(index);
      ORDLISTREBUILD();
      DBCLOSEAREA();
    }
    return built.takenCount();
  }
  std::vector<std::string> indexBytes() {
    std::vector<std::string> out;
    for (const std::string& p : indexPaths()) out.push_back(readFile(p));
    return out;
  }
};

TEST_F(NtxAheadTest, RebuildsAheadWriteTheBytesOfRebuildsOneByOne) {
  for (int n : {0, 1, 50000}) {
    SCOPED_TRACE(n);
    makeTable(n);
    rebuildEach(false);
    const std::vector<std::string> oneByOne = indexBytes();
    makeTable(n);
    EXPECT_EQ(rebuildEach(true), indexes().size());
    EXPECT_EQ(indexBytes(), oneByOne);
    EXPECT_TRUE(noTemporaries());
  }
}

TEST_F(NtxAheadTest, CreationsAheadWriteTheBytesOfCreationsOneByOne) {
  makeTable(30000);
  auto create = [&](bool ahead) {
    DBUSEAREA(true, "", table(), "T", false, false, "");
    std::vector<NtxAhead::Creation> wanted{{path("N1.NTX"), "NAZIV", false}, {path("N2.NTX"), "BROJ", true}};
    NtxAhead built;
    if (ahead) built = NtxAhead::creations(currentTable(), wanted);
    for (const auto& c : wanted) DBCREATEINDEX(c.path, c.keyText, c.unique);
    DBCLOSEALL();
    EXPECT_EQ(built.takenCount(), ahead ? wanted.size() : 0u);
    return std::vector<std::string>{readFile(path("N1.NTX")), readFile(path("N2.NTX"))};
  };
  const auto oneByOne = create(false);
  EXPECT_EQ(create(true), oneByOne);
  EXPECT_TRUE(noTemporaries());
}

// Built ahead, then the table is written before the turns come: every index
// is built anew from the table as it is then, and the files built ahead go.
TEST_F(NtxAheadTest, ATableWrittenSinceIsNotServedFromFilesBuiltBefore) {
  makeTable(2000);
  {
    DBUSEAREA(true, "", table(), "T", false, false, "");
    NtxAhead built = NtxAhead::rebuilds(currentTable(), indexPaths());
    DBGOTO(5);
    FIELDPUT(1, Value::chr("Drugo ime"));
    DBCLOSEAREA();
    rebuildEach(false);
    EXPECT_EQ(built.takenCount(), 0u);
  }
  const std::vector<std::string> afterChange = indexBytes();
  rebuildEach(false);
  // The counter in each header moves on by one per rebuild; everything else is the same.
  std::vector<std::string> again = indexBytes();
  for (std::size_t i = 0; i < again.size(); ++i) {
    ASSERT_EQ(again[i].size(), afterChange[i].size());
    EXPECT_EQ(again[i].substr(4), afterChange[i].substr(4));
  }
  EXPECT_TRUE(noTemporaries());
}

// A key that fails on a record is no file ahead: the rebuild at its turn
// meets the failure itself and reports it, and the old file stays.
TEST_F(NtxAheadTest, AKeyThatFailsIsLeftToItsOwnRebuildWhichReportsIt) {
  makeTable(100);
  DBUSEAREA(true, "", table(), "T", false, false, "");
  DBCREATEINDEX(path("BAD.NTX"), "IIF(BROJ > 5000, BROJ, NAZIV)");  // text keys while no number passes 5000
  DBCLOSEALL();
  DBUSEAREA(true, "", table(), "T", false, false, "");
  DBGOTO(40);
  FIELDPUT(2, Value::num(9999, 6, 0));  // a number key among the texts
  DBCLOSEALL();
  const std::string before = readFile(path("BAD.NTX"));
  DBUSEAREA(true, "", table(), "T", false, false, "");
  NtxAhead built = NtxAhead::rebuilds(currentTable(), {path("BAD.NTX")});
  DBSETINDEX(path("BAD.NTX"));
  EXPECT_THROW(ORDLISTREBUILD(), RuntimeError);
  EXPECT_EQ(built.takenCount(), 0u);
  DBCLOSEALL();
  EXPECT_EQ(readFile(path("BAD.NTX")), before);
  EXPECT_TRUE(noTemporaries());
}

}  // namespace
}  // namespace plat
