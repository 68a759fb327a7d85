// A table's indexes in one pass against the same indexes built one by one
// through the work area: the same bytes; a failure at its own index's turn,
// with the indexes before it in place and the ones after it untouched; an
// index another process holds left alone; errors that name the index as the
// operator knows it.
#include "platform/table/ntx_table_indexes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/atomic_file.h"
#include "platform/os/file.h"
#include "platform/table/workareas.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/table_test_support.h"

namespace plat {
namespace {

using testing::readFile;

class NtxTableIndexesTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }
  bool noTemporaries() const {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir_.file(""))))
      if (e.path().filename().string().rfind("~TMP~", 0) == 0) return false;
    return true;
  }
  testing::TempDir dir_;

  // A table of `n` records with a name, a number and a blank field, and
  // indexes over it.
  void makeTable(int n, const std::vector<std::pair<std::string, std::string>>& indexes) {
    DBCLOSEALL();
    DBCREATE(table(), {{"NAZIV", 'C', 20, 0}, {"BROJ", 'N', 6, 0}, {"PRAZNO", 'C', 8, 0}});
    DBUSEAREA(true, "", table(), "T", false, false, "");
    for (int i = 0; i < n; ++i) {
      DBAPPEND();
      FIELDPUT(1, Value::chr("Firma " + std::to_string((i * 7919) % 1000)));
      FIELDPUT(2, Value::num((i * 31) % 997, 6, 0));
    }
    for (const auto& [file, key] : indexes) DBCREATEINDEX(path(file), key);
    DBCLOSEALL();
  }
  std::string table() { return path("T.DBF"); }
  static std::vector<std::pair<std::string, std::string>> threeIndexes() {
    return {{"T_NAZ.NTX", "UPPER(NAZIV)"}, {"T_BR.NTX", "STR(BROJ,6)+NAZIV"}, {"T_PR.NTX", "PRAZNO"}};
  }
  std::vector<std::string> paths(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) out.push_back(path(name));
    return out;
  }
  std::vector<std::string> bytes(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& p : paths(names)) out.push_back(readFile(p));
    return out;
  }
  // The one-by-one rebuild the run used to make: the table opened anew for each index.
  void rebuildEach(const std::vector<std::string>& names) {
    for (const std::string& index : paths(names)) {
      DBUSEAREA(true, "", table(), "T", false, false, "");
      DBSETINDEX(index);
      ORDLISTREBUILD();
      DBCLOSEAREA();
    }
  }
  static std::vector<NtxIndexJob> rebuilds(const std::vector<std::string>& paths) {
    std::vector<NtxIndexJob> jobs;
    for (const std::string& p : paths) jobs.push_back({p, false, "", false, ""});
    return jobs;
  }
  // The one pass; the turns it gave, in order.
  std::vector<std::size_t> rebuildTogether(const std::vector<NtxIndexJob>& jobs) {
    std::vector<std::size_t> turns;
    DBUSEAREA(true, "", table(), "T", false, false, "");
    try {
      rebuildNtxIndexes(currentTable(), jobs, [&](std::size_t i) { turns.push_back(i); });
    } catch (...) {
      DBCLOSEAREA();
      throw;
    }
    DBCLOSEAREA();
    return turns;
  }
  std::vector<std::string> names3() {
    std::vector<std::string> out;
    for (const auto& [file, key] : threeIndexes()) out.push_back(file);
    return out;
  }
};

TEST_F(NtxTableIndexesTest, RebuildsWriteTheBytesOfRebuildsOneByOne) {
  for (int n : {0, 1, 50000}) {
    SCOPED_TRACE(n);
    makeTable(n, threeIndexes());
    rebuildEach(names3());
    const std::vector<std::string> oneByOne = bytes(names3());
    makeTable(n, threeIndexes());
    EXPECT_EQ(rebuildTogether(rebuilds(paths(names3()))), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(bytes(names3()), oneByOne);
    EXPECT_TRUE(noTemporaries());
  }
}

TEST_F(NtxTableIndexesTest, CreationsWriteTheBytesOfCreationsOneByOne) {
  makeTable(30000, {});
  const std::vector<NtxIndexJob> wanted{{path("N1.NTX"), true, "NAZIV", false, ""}, {path("N2.NTX"), true, "BROJ", true, ""}};
  DBUSEAREA(true, "", table(), "T", false, false, "");
  DBGOTO(77);  // the first key is taken where the table stands, as DBCREATEINDEX takes it
  for (const NtxIndexJob& c : wanted) DBCREATEINDEX(c.path, c.keyText, c.unique);
  DBCLOSEALL();
  const std::vector<std::string> oneByOne = bytes({"N1.NTX", "N2.NTX"});
  std::filesystem::remove(path("N1.NTX"));
  DBUSEAREA(true, "", table(), "T", false, false, "");
  DBGOTO(77);
  rebuildNtxIndexes(currentTable(), wanted);
  EXPECT_EQ(RECNO(), 77u);
  DBCLOSEALL();
  EXPECT_EQ(bytes({"N1.NTX", "N2.NTX"}), oneByOne);
  EXPECT_TRUE(noTemporaries());
}

// The second of three fails on a record: the first is rebuilt and in place,
// the second and third keep their old bytes, and the error is the one the
// second's own rebuild raises.
TEST_F(NtxTableIndexesTest, AFailureComesAtItsOwnTurnWithTheErrorOfItsOwnRebuild) {
  const std::vector<std::string> names{"T_NAZ.NTX", "BAD.NTX", "T_BR.NTX"};
  makeTable(100, {{"T_NAZ.NTX", "UPPER(NAZIV)"}, {"BAD.NTX", "IIF(BROJ > 5000, BROJ, NAZIV)"},
                  {"T_BR.NTX", "STR(BROJ,6)+NAZIV"}});
  DBUSEAREA(true, "", table(), "T", false, false, "");
  DBGOTO(40);
  FIELDPUT(2, Value::num(9999, 6, 0));  // a number key among the texts
  DBCLOSEALL();
  const std::vector<std::string> before = bytes(names);
  std::string ownError;
  try {
    rebuildEach({"BAD.NTX"});
  } catch (const RuntimeError& e) {
    ownError = e.what();
  }
  DBCLOSEALL();
  ASSERT_FALSE(ownError.empty());
  ASSERT_EQ(bytes(names), before);

  std::vector<std::size_t> turns;
  std::string error;
  DBUSEAREA(true, "", table(), "T", false, false, "");
  try {
    rebuildNtxIndexes(currentTable(), rebuilds(paths(names)), [&](std::size_t i) { turns.push_back(i); });
  } catch (const RuntimeError& e) {
    error = e.what();
  }
  DBCLOSEALL();
  EXPECT_EQ(error, ownError);
  EXPECT_EQ(turns, (std::vector<std::size_t>{0, 1}));
  const std::vector<std::string> after = bytes(names);
  EXPECT_NE(after[0], before[0]);
  EXPECT_EQ(after[0].substr(4), before[0].substr(4));  // only the version moved on
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_TRUE(noTemporaries());
}

// A missing index file is an error at its turn, as its open is; one another
// process holds is passed over, as DBSETINDEX passes it over.
TEST_F(NtxTableIndexesTest, AHeldIndexIsLeftAloneAndAMissingOneFailsAtItsTurn) {
  makeTable(500, threeIndexes());
  const std::vector<std::string> before = bytes(names3());
  {
    File other = File::open(path("T_BR.NTX"), FileAccess::ReadWrite, FileShare::Exclusive);
    EXPECT_EQ(rebuildTogether(rebuilds(paths(names3()))).size(), 3u);
  }
  std::vector<std::string> after = bytes(names3());
  EXPECT_NE(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_NE(after[2], before[2]);

  std::vector<std::string> withMissing = paths({"T_NAZ.NTX", "NONE.NTX", "T_PR.NTX"});
  EXPECT_THROW(rebuildTogether(rebuilds(withMissing)), OsError);
  EXPECT_EQ(readFile(path("T_PR.NTX")), after[2]);
  EXPECT_TRUE(noTemporaries());
}

#ifndef _WIN32
// A disk that fills while an index built under a staged name is written: the
// error names the index's final name, not the temporary of the staged name it
// was written under, and nothing is left under either name. The same for a
// rebuild, whose temporary is the only other name.
TEST_F(NtxTableIndexesTest, AFullDiskNamesTheIndexTheOperatorKnows) {
  makeTable(30000, {{"T_NAZ.NTX", "NAZIV"}});
  const std::string final = path("N1.NTX"), staged = temporaryPathFor(final);
  struct Case {
    NtxIndexJob job;
    std::string named;
  };
  const Case cases[] = {
      {{staged, true, "NAZIV", false, final}, final},
      {{path("T_NAZ.NTX"), false, "", false, ""}, path("T_NAZ.NTX")},
  };
  const std::string before = readFile(path("T_NAZ.NTX"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    DBUSEAREA(true, "", table(), "T", false, false, "");
    ErrorInfo error;
    {
      testing_support::FileSizeLimit limit(64 * 1024);  // the index takes more than 600 KiB
      ASSERT_TRUE(limit.active());
      try {
        rebuildNtxIndexes(currentTable(), {c.job});
      } catch (const RuntimeError& e) {
        error = e.info();
      }
    }
    DBCLOSEALL();
    EXPECT_EQ(error.file, c.named);
    EXPECT_EQ(error.kind, ErrorKind::IOError);
    EXPECT_NE(error.osCode, 0u);
    EXPECT_FALSE(std::filesystem::exists(final));
    EXPECT_FALSE(std::filesystem::exists(staged));
    EXPECT_EQ(readFile(path("T_NAZ.NTX")), before);
    EXPECT_TRUE(noTemporaries());
  }
}
#endif

}  // namespace
}  // namespace plat
