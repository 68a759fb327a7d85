// The engine's whole-file rewrites over real files: the pack and the index
// builds write a complete new file beside the old one and move it over in one
// step. Checked here: what a pack without deleted records leaves (nothing
// written), the exact bytes of a pack, an index build over an existing file,
// failures that must leave the old file and no temporary, and, natively, a
// process stopped after each disk-changing operation of a pack and of an index
// rebuild, which must leave the old file or the new one byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/os/atomic_file.h"
#include "platform/os/file.h"
#include "platform/table/ntx_walk.h"
#include "platform/table/settings.h"
#include "platform/table/workareas.h"
#include "tests/support/table_test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace plat {
namespace {

namespace fs = std::filesystem;
using testing::le16;
using testing::le32;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A table of NAZIV C 8, BROJ N 5 and OPIS M 10 (so with an FPT memo file); a
// name starting with '*' is appended and then marked deleted.
void makeTable(const std::string& path, const std::vector<std::string>& names) {
  DBCREATE(path, {{"NAZIV", 'C', 8, 0}, {"BROJ", 'N', 5, 0}, {"OPIS", 'M', 10, 0}});
  DBUSEAREA(false, "", path, "", false, false, "");
  int n = 0;
  for (const std::string& name : names) {
    bool deleted = !name.empty() && name[0] == '*';
    DBAPPEND();
    FIELDPUT(1, Value::chr(deleted ? name.substr(1) : name));
    FIELDPUT(2, Value::num(++n));
    FIELDPUT(3, Value::chr("memo of " + name));
    if (deleted) DBDELETE();
  }
  DBCLOSEAREA();
}

void openExclusive(const std::string& path) {
  DBSELECTAREA("1");
  DBUSEAREA(false, "", path, "", false, false, "");
}

std::vector<std::string> temporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (isTemporaryName(e.path().filename().string())) found.push_back(e.path().filename().string());
  return found;
}

// The file a pack must leave: the same header with the kept count (and today's
// date, which the caller masks), the live records, the end-of-file byte.
std::string packedBytes(const std::string& table) {
  std::size_t hdr = le16(table, 8), rl = le16(table, 10);
  std::uint32_t count = le32(table, 4);
  std::string out = table.substr(0, hdr);
  std::uint32_t kept = 0;
  for (std::uint32_t r = 0; r < count; ++r) {
    std::string rec = table.substr(hdr + r * rl, rl);
    if (rec[0] == '*') continue;
    out += rec;
    ++kept;
  }
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((kept >> (8 * i)) & 0xFF);
  return out + "\x1A";
}

// Header bytes 1..3 (the date of the last update) as in `like`.
std::string withDateOf(std::string bytes, const std::string& like) {
  if (bytes.size() >= 4 && like.size() >= 4) bytes.replace(1, 3, like, 1, 3);
  return bytes;
}

bool heldExclusively(const std::string& path) {
  try {
    File probe = File::open(path, FileAccess::Read, FileShare::DenyNone);
  } catch (const OsError& e) {
    return e.isSharingViolation();
  }
  return false;
}

class WholeRewriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SETCODEPAGE("EN");
    setDeletedHidden(false);
    DBCLOSEALL();
    table_ = dir_.file("KD.DBF");
    memo_ = dir_.file("KD.FPT");
  }
  void TearDown() override { DBCLOSEALL(); }

  TempDir dir_;
  std::string table_, memo_;
};

// ---- pack -------------------------------------------------------------------

TEST_F(WholeRewriteTest, APackWithoutDeletedRecordsWritesNothing) {
  makeTable(table_, {"ANA", "BOJAN", "CVITA"});
  openExclusive(table_);
  DBCREATEINDEX(dir_.file("KD_NA"), "NAZIV");
  DBCLOSEAREA();
  std::map<std::string, std::string> before;
  std::map<std::string, fs::file_time_type> times;
  for (const char* f : {"KD.DBF", "KD.FPT", "KD_NA.ntx"}) {
    fs::last_write_time(dir_.file(f), fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    times[f] = fs::last_write_time(dir_.file(f));  // as the file system keeps it
    before[f] = readFile(dir_.file(f));
  }

  openExclusive(table_);
  DBSETINDEX(dir_.file("KD_NA"));
  __DBPACK();
  EXPECT_EQ(RECCOUNT(), 3u);
  EXPECT_EQ(RECNO(), 1u);
  DBCLOSEAREA();
  for (const auto& [f, bytes] : before) {
    SCOPED_TRACE(f);
    EXPECT_EQ(readFile(dir_.file(f)), bytes);
    EXPECT_EQ(fs::last_write_time(dir_.file(f)), times[f]);
  }
  EXPECT_TRUE(temporariesIn(dir_.file("")).empty());
}

TEST_F(WholeRewriteTest, APackWritesTheKeptRecordsUnderTheSameHeaderAndKeepsTheTableOpen) {
  makeTable(table_, {"*ANA", "BOJAN", "*CVITA", "DINO", "*EDO"});
  std::string before = readFile(table_), memoBefore = readFile(memo_);
  std::string expected = packedBytes(before);
  ASSERT_EQ(le32(expected, 4), 2u);

  openExclusive(table_);
  __DBPACK();
  EXPECT_EQ(RECCOUNT(), 2u);
  EXPECT_EQ(RECNO(), 1u);
  EXPECT_EQ(FIELDGET(1).chr(), "BOJAN   ");
  EXPECT_EQ(FIELDGET(3).chr(), "memo of BOJAN");  // the same memo blocks
  EXPECT_TRUE(heldExclusively(table_)) << "reopened in the same mode";
  EXPECT_TRUE(temporariesIn(dir_.file("")).empty());
  // The table goes on working on the new file: a record appended there.
  DBAPPEND();
  FIELDPUT(1, Value::chr("FILIP"));
  DBCLOSEAREA();  // only now may the files be read (Windows keeps others out)

  std::string packed = readFile(table_);
  std::size_t rl = le16(packed, 10);
  ASSERT_EQ(packed.size(), expected.size() + rl);
  std::string appended = packed.substr(expected.size() - 1, rl);
  EXPECT_EQ(appended.substr(0, 6), " FILIP");
  std::string want = expected.substr(0, expected.size() - 1) + appended + "\x1A";
  want[4] = 3;
  EXPECT_EQ(packed, withDateOf(want, packed));
  EXPECT_EQ(packed[14], 0) << "the pack never marks the table incomplete";
  EXPECT_EQ(readFile(memo_), memoBefore);
}

TEST_F(WholeRewriteTest, APackAcrossChunksCopiesEveryKeptRecordOnce) {
  // 200-byte records: a pack reads a little over 5,000 records at a time, so
  // 12,000 records take three chunks. Each case puts the deletions elsewhere.
  const std::uint32_t n = 12000;
  DBCREATE(table_, {{"N", 'N', 6, 0}, {"PAD", 'C', 193, 0}});
  openExclusive(table_);
  for (std::uint32_t i = 1; i <= n; ++i) {
    DBAPPEND();
    FIELDPUT(1, Value::num(i));
  }
  DBCLOSEAREA();
  const std::string fresh = readFile(table_);
  std::size_t hdr = le16(fresh, 8), rl = le16(fresh, 10);
  ASSERT_EQ(rl, 200u);
  struct Case {
    const char* what;
    std::vector<std::uint32_t> deleted;
  };
  std::vector<std::uint32_t> every;
  for (std::uint32_t r = 1; r <= n; ++r) every.push_back(r);
  const Case cases[] = {
      {"only the last record", {n}},
      {"only the first record", {1}},
      {"both sides of a chunk boundary", {5242, 5243}},
      {"every record", every},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string table = fresh;
    for (std::uint32_t r : c.deleted) table[hdr + (r - 1) * rl] = '*';
    writeFile(table_, table);
    openExclusive(table_);
    __DBPACK();
    EXPECT_EQ(RECCOUNT(), n - c.deleted.size());
    DBCLOSEAREA();
    std::string packed = readFile(table_);
    EXPECT_TRUE(packed == withDateOf(packedBytes(table), packed));
  }
}

TEST_F(WholeRewriteTest, DbCreateWritesAtTheGivenPathOnly) {
  std::string at = temporaryPathFor(table_);
  DBCREATE(at, {{"OPIS", 'M', 10, 0}});
  EXPECT_TRUE(fs::exists(at));
  EXPECT_TRUE(fs::exists(temporaryPathFor(memo_)));
  EXPECT_FALSE(fs::exists(table_));
  EXPECT_FALSE(fs::exists(memo_));
}

// ---- index builds ----------------------------------------------------------

class IndexRewriteTest : public WholeRewriteTest {
 protected:
  void SetUp() override {
    WholeRewriteTest::SetUp();
    makeTable(table_, {"EDO", "ANA", "*DINO", "BOJAN"});
    index_ = dir_.file("KD_NA.ntx");
  }

  // The index a fresh build of the table's current records gives.
  std::string freshIndex(const std::string& key) {
    std::string other = dir_.file("FRESH.ntx");
    openExclusive(table_);
    DBCREATEINDEX(other, key);
    DBCLOSEAREA();
    std::string b = readFile(other);
    fs::remove(other);
    return b;
  }

  std::string index_;
};

TEST_F(IndexRewriteTest, CreatingOverAnExistingFileReplacesItWhole) {
  std::string expected = freshIndex("NAZIV");
  writeFile(index_, std::string(200 * 1024, 'x'));  // longer than the new index
  openExclusive(table_);
  DBCREATEINDEX(index_, "NAZIV");
  EXPECT_TRUE(heldExclusively(index_)) << "the new index stays open";
  EXPECT_TRUE(temporariesIn(dir_.file("")).empty());
  DBCLOSEAREA();
  EXPECT_EQ(readFile(index_), expected);
}

TEST_F(IndexRewriteTest, EveryRebuildReplacesTheFileAndKeepsTheIndexOpen) {
  openExclusive(table_);
  DBCREATEINDEX(index_, "NAZIV");
  // Each way to a rebuild, after a write that changes the keys; each gives the
  // number of records the rebuilt index must hold.
  struct Case {
    const char* what;
    std::uint32_t (*rebuild)();
    bool stillOpen;
  };
  const Case cases[] = {
      {"ORDLISTREBUILD",
       [] {
         ORDLISTREBUILD();
         return RECCOUNT();
       },
       true},
      {"the pack",
       [] {
         __DBPACK();
         return RECCOUNT();
       },
       true},
      {"the close",
       [] {
         std::uint32_t n = RECCOUNT();
         DBCLOSEAREA();
         return n;
       },
       false},
  };
  std::uint32_t records = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DBAPPEND();
    FIELDPUT(1, Value::chr("NOVI"));
    DBDELETE();
    records = c.rebuild();
    EXPECT_EQ(heldExclusively(index_), c.stillOpen);
    EXPECT_TRUE(temporariesIn(dir_.file("")).empty());
#ifndef _WIN32  // Windows lets nobody read an open index
    std::string b = readFile(index_);
    NtxMemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    NtxCheckOptions o;
    o.recordCount = records;  // every record once: the new one included
    EXPECT_NO_THROW(ntxCheck(bytes, index_, o));
#endif
  }
  std::string b = readFile(index_);
  NtxMemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
  NtxCheckOptions o;
  o.recordCount = records;
  EXPECT_NO_THROW(ntxCheck(bytes, index_, o));
}

TEST_F(IndexRewriteTest, AKeyThatFailsLeavesTheOldFileAndNoTemporary) {
  // STR(100/BROJ) fails on the record whose BROJ is 0, after keys were made
  // for the records before it.
  openExclusive(table_);
  DBCREATEINDEX(index_, "STR(100/BROJ)");
  DBCLOSEAREA();
  const std::string before = readFile(index_);
  openExclusive(table_);
  DBGOTO(3);
  FIELDPUT(2, Value::num(0));
  DBGOTO(1);

  EXPECT_THROW(DBCREATEINDEX(index_, "STR(100/BROJ)"), RuntimeError);
  EXPECT_EQ(readFile(index_), before);
  EXPECT_TRUE(temporariesIn(dir_.file("")).empty());

  DBSETINDEX(index_);
  EXPECT_THROW(ORDLISTREBUILD(), RuntimeError);
  EXPECT_TRUE(heldExclusively(index_)) << "the index stays open on its old file";
  EXPECT_TRUE(temporariesIn(dir_.file("")).empty());
  ORDLISTCLEAR();
  DBCLOSEAREA();
  EXPECT_EQ(readFile(index_), before);
}

TEST_F(IndexRewriteTest, ATemporaryThatCannotBeMadeStopsTheBuildBeforeTheFileIsTouched) {
  openExclusive(table_);
  DBCREATEINDEX(index_, "NAZIV");
  DBCLOSEAREA();
  const std::string before = readFile(index_);
  fs::create_directory(temporaryPathFor(index_));  // a folder where the temporary would go
  openExclusive(table_);
  std::string file;
  EXPECT_EQ(testing::errorKindOf([&] { DBCREATEINDEX(index_, "BROJ"); }, &file), ErrorKind::IOError);
  EXPECT_EQ(file, temporaryPathFor(index_));
  EXPECT_EQ(readFile(index_), before);
  EXPECT_TRUE(fs::is_directory(temporaryPathFor(index_)));
  DBCLOSEAREA();
}

// ---- a process stopped after each disk-changing operation ------------------
// Natively only: the child is this test program, started again by posix_spawn.
#ifndef _WIN32

// The fixture of the stop tests: 6,000 records of 201 bytes (two pack chunks),
// every seventh deleted, with a memo text each, and two indexes made when the
// table held its first 100 records only, so that a rebuild changes them.
void makeStopFixture(const std::string& folder) {
  std::string table = folder + "/KD.DBF";
  DBCREATE(table, {{"NAZIV", 'C', 8, 0}, {"BROJ", 'N', 5, 0}, {"OPIS", 'M', 10, 0}, {"PAD", 'C', 177, 0}});
  auto append = [&](int from, int to) {
    openExclusive(table);
    for (int i = from; i <= to; ++i) {
      DBAPPEND();
      FIELDPUT(1, Value::chr(std::string(1, static_cast<char>('A' + i * 7 % 26)) + std::to_string(i)));
      FIELDPUT(2, Value::num(i % 1000));
      FIELDPUT(3, Value::chr("memo " + std::to_string(i)));
      if (i % 7 == 0) DBDELETE();
    }
  };
  append(1, 100);
  DBCREATEINDEX(folder + "/KD_NA.ntx", "NAZIV");
  DBCREATEINDEX(folder + "/KD_BR.ntx", "STR(BROJ)+NAZIV");
  DBCLOSEAREA();
  append(101, 6000);
  DBCLOSEAREA();
}

// What the child process does, in the folder it is given.
void runScenario(const std::string& name, const std::string& folder) {
  SETCODEPAGE("EN");
  const std::string table = folder + "/KD.DBF";
  if (name == "create") {
    DBCREATE(folder + "/~TMP~N.DBF", {{"OPIS", 'M', 10, 0}});
    return;
  }
  if (name == "read" || name == "unwritten") {
    DBUSEAREA(false, "", table, "", name == "read", name == "read", "");
    for (DBGOTOP(); !DBEOF(); DBSKIP())
      for (int f = 1; f <= FCOUNT(); ++f) FIELDGET(f);
    DBCLOSEAREA();
    return;
  }
  openExclusive(table);
  if (name == "append") {
    DBAPPEND();
    FIELDPUT(1, Value::chr("NOVI"));
    FIELDPUT(3, Value::chr("a new memo text"));
    DBCLOSEAREA();
    return;
  }
  DBSETINDEX(folder + "/KD_NA.ntx");
  DBSETINDEX(folder + "/KD_BR.ntx");
  if (name == "pack")
    __DBPACK();
  else if (name == "reindex")
    ORDLISTREBUILD();
  else
    FAIL() << "unknown scenario " << name;
  DBCLOSEAREA();
}

// The child side of the stop tests; run only in a process the tests start.
TEST(DISABLED_StoppedRewrite, ChildRunsTheScenario) {
  const char* name = std::getenv("VENKOR_TABLE_SCENARIO");
  const char* folder = std::getenv("VENKOR_TABLE_FOLDER");
  if (!name || !folder) GTEST_SKIP() << "started without a scenario";
  runScenario(name, folder);
}

constexpr int kStoppedExitCode = 86;

// Runs this test program on `scenario` in `folder`, with the given extra
// environment; returns its exit code (-1 when it did not exit).
int runChild(const std::string& scenario, const std::string& folder, const std::vector<std::string>& extraEnv,
             const std::string& output) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("VENKOR_", 0) == 0 || v.rfind("GTEST_", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("VENKOR_TABLE_SCENARIO=" + scenario);
  env.push_back("VENKOR_TABLE_FOLDER=" + folder);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=DISABLED_StoppedRewrite.ChildRunsTheScenario"};
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The operations of a trace ("N<TAB>operation<TAB>path" lines) as
// "operation name", the file name without its folder.
std::vector<std::string> tracedOperations(const std::string& trace) {
  std::vector<std::string> ops;
  std::string text = readFile(trace);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    ops.push_back(line.substr(a + 1, b - a - 1) + " " + fs::path(line.substr(b + 1)).filename().string());
  }
  return ops;
}

// Runs of writes to one file shown as one "write* name": how a file's bytes are
// cut into writes is not what the order is about.
std::vector<std::string> collapsedWrites(const std::vector<std::string>& ops) {
  std::vector<std::string> out;
  for (const std::string& op : ops) {
    std::string shown = op.rfind("write ", 0) == 0 ? "write* " + op.substr(6) : op;
    if (out.empty() || out.back() != shown || shown.rfind("write* ", 0) != 0) out.push_back(shown);
  }
  return out;
}

// A copy of the stop fixture for each child run, and the fixture's files as they were.
class StopFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SETCODEPAGE("EN");
    DBCLOSEALL();
    base_ = dir_.file("base");
    fs::create_directory(base_);
    makeStopFixture(base_);
    for (const char* f : kFiles) old_[f] = readFile(base_ + "/" + f);
  }
  void TearDown() override { DBCLOSEALL(); }

  std::string fresh(const std::string& name) {
    std::string folder = dir_.file(name);
    fs::remove_all(folder);
    fs::copy(base_, folder);
    return folder;
  }

  static constexpr const char* kFiles[] = {"KD.DBF", "KD.FPT", "KD_NA.ntx", "KD_BR.ntx"};
  TempDir dir_;
  std::string base_;
  std::map<std::string, std::string> old_;
};

class StoppedRewriteTest : public StopFixtureTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoppedRewriteTest, EveryStopLeavesEachFileOldOrNew) {
  const std::string scenario = GetParam();
  const std::string out = dir_.file("child.txt"), trace = dir_.file("trace.txt");

  std::string whole = fresh("whole");
  ASSERT_EQ(runChild(scenario, whole, {"VENKOR_OP_TRACE=" + trace}, out), 0) << readFile(out);
  std::map<std::string, std::string> new_;
  for (const char* f : kFiles) new_[f] = readFile(whole + "/" + f);
  EXPECT_EQ(new_["KD.FPT"], old_["KD.FPT"]) << "the memo file is never written";
  if (scenario == "reindex") EXPECT_EQ(new_["KD.DBF"], old_["KD.DBF"]);
  for (const char* f : {"KD_NA.ntx", "KD_BR.ntx"}) EXPECT_NE(new_[f], old_[f]) << f;
  EXPECT_TRUE(temporariesIn(whole).empty());

  std::vector<std::string> ops = tracedOperations(trace);
  ASSERT_FALSE(ops.empty());
  std::string order;
  for (const std::string& op : ops) order += op + "\n";
  SCOPED_TRACE("operations of the whole run:\n" + order);

  for (std::size_t n = 1; n <= ops.size(); ++n) {
    SCOPED_TRACE("stopped after operation " + std::to_string(n) + ": " + ops[n - 1]);
    std::string folder = fresh("stopped");
    ASSERT_EQ(runChild(scenario, folder, {"VENKOR_STOP_AFTER=" + std::to_string(n)}, out), kStoppedExitCode)
        << readFile(out);
    for (const char* f : kFiles) {
      std::string now = readFile(folder + "/" + f);
      bool isOld = now == old_[f];
      bool isNew = now == (std::string(f) == "KD.DBF" ? withDateOf(new_[f], now) : new_[f]);
      EXPECT_TRUE(isOld || isNew) << f << " is neither the old file nor the new one (" << now.size()
                                  << " bytes)";
    }
  }
}

TEST_F(StopFixtureTest, TheOperationsOfEachStepComeInThisOrder) {
  using Ops = std::vector<std::string>;
  auto replaced = [](const std::string& f) {
    return Ops{"create ~TMP~" + f, "write* ~TMP~" + f, "flush ~TMP~" + f, "replace " + f};
  };
  auto join = [](std::initializer_list<Ops> parts) {
    Ops all;
    for (const Ops& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Ops indexes = join({replaced("KD_NA.ntx"), replaced("KD_BR.ntx")});
  const std::pair<const char*, Ops> cases[] = {
      {"read", {}},
      {"unwritten", {}},
      {"append", {"write* KD.FPT", "write* KD.DBF", "flush KD.FPT", "flush KD.DBF"}},
      {"create",
       {"create ~TMP~N.DBF", "write* ~TMP~N.DBF", "flush ~TMP~N.DBF", "create ~TMP~N.FPT",
        "write* ~TMP~N.FPT", "flush ~TMP~N.FPT"}},
      {"pack", join({replaced("KD.DBF"), indexes})},
      {"reindex", indexes},
  };
  const std::string out = dir_.file("child.txt"), trace = dir_.file("trace.txt");
  for (const auto& [scenario, expected] : cases) {
    SCOPED_TRACE(scenario);
    fs::remove(trace);
    ASSERT_EQ(runChild(scenario, fresh("run"), {"VENKOR_OP_TRACE=" + trace}, out), 0) << readFile(out);
    EXPECT_EQ(collapsedWrites(tracedOperations(trace)), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, StoppedRewriteTest, ::testing::Values("pack", "reindex"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

#endif  // !_WIN32

}  // namespace
}  // namespace plat
