// REINDEKSIRAJ over real DBF tables and NTX files, with the system's own file
// attributes and share modes (under Wine in the test runs). The log, the step
// label and the message pump are captured; the table engine, the directory
// listing and the files are the real ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "dorvest/core/keyfuncs.h"
#include "dorvest/core/module_state.h"
#include "dorvest/run/reindex.h"
#include "platform/os/file.h"
#include "platform/table/codepage.h"
#include "platform/table/ntx_walk.h"
#include "platform/table/settings.h"
#include "platform/table/workareas.h"

namespace dorvest {
namespace {

using plat::Value;

// Each test gets its own folder under the temporary directory, named from the process id and the
// test name, so tests and concurrent test processes never share files. The hooks given to the run
// record every log line, every step label and the number of message pumps, and the assertions read
// those records.
class ReindexTest : public ::testing::Test {
 protected:
  // SetUp closes every work area and fixes the deleted-record, date and code page settings. Each
  // test then starts from the same engine state, whatever an earlier test left behind.
  void SetUp() override {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    root_ = std::string(tmp) + "venkor_ntx_" + std::to_string(GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryA(root_.c_str(), nullptr);
    registerKeyFunctions();
    plat::setDeletedHidden(true);
    plat::setDateFormat("dd.mm.yy");
    // Each test starts on HR852. The tests that expect EN or HR437 after a run set that page
    // themselves. This shows whether a run switches the process page or leaves it as it found it.
    plat::SETCODEPAGE("HR852");
    plat::DBCLOSEALL();
  }
  // Every area is closed first, because an open table or index keeps its file held and DeleteFileA
  // would fail. Attributes are reset to normal before each delete so that no attribute set by a
  // test keeps a file alive. The "." and ".." entries also reach DeleteFileA, which just fails on
  // them.
  void TearDown() override {
    plat::DBCLOSEALL();
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((root_ + "\\*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string p = root_ + "\\" + f.cFileName;
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(p.c_str());
      } while (FindNextFileA(h, &f));
      FindClose(h);
    }
    RemoveDirectoryA(root_.c_str());
    // Module state outlives the test and several tests write codePageChoice, so it is put back to
    // "437" for the next test.
    moduleState().codePageChoice = "437";
  }

  std::string path(const std::string& name) const { return root_ + "\\" + name; }
  // The folder keeps its trailing backslash because the expected log and label lines join it
  // directly to the index file name.
  std::string folder() const { return root_ + "\\"; }

  // A table of NAZIV C 12 and IZNOS N 8,2 holding `names`; the second record is marked deleted.
  void makeTable(const std::string& name, const std::vector<std::string>& names) {
    // Record i gets IZNOS (i % 5) - 2.5. For example, i = 0 gives -2.5, i = 4 gives 1.5 and i = 5
    // gives -2.5 again. Record 2 (i == 1) is deleted. This lets the index checks show that deleted
    // records keep their keys.
    plat::DBCREATE(path(name), {{"NAZIV", 'C', 12, 0}, {"IZNOS", 'N', 8, 2}});
    // Area "1" is the one the tests later expect to be selected, and closed, after a run.
    plat::DBSELECTAREA("1");
    plat::DBUSEAREA(false, "", path(name), "", false, false, "");
    for (std::size_t i = 0; i < names.size(); ++i) {
      plat::DBAPPEND();
      plat::FIELDPUT(1, Value::chr(names[i]));
      plat::FIELDPUT(2, Value::num(static_cast<double>(i % 5) - 2.5));
      if (i == 1) plat::DBDELETE();
    }
    plat::DBCLOSEAREA();
  }

  // An index made while the table held only its first record, so a rebuild has work to do.
  void makeStaleIndex(const std::string& table, const std::string& index, const std::string& key) {
    // The index is built over a one-record scratch table with the same fields, so its expression
    // compiles against NAZIV and IZNOS. Its single entry matches nothing in the real table, so
    // only a real rebuild makes the later checks pass.
    std::string tmp = path("STALE_SRC.DBF");
    plat::DBCREATE(tmp, {{"NAZIV", 'C', 12, 0}, {"IZNOS", 'N', 8, 2}});
    plat::DBSELECTAREA("1");
    plat::DBUSEAREA(false, "", tmp, "", false, false, "");
    plat::DBAPPEND();
    plat::FIELDPUT(1, Value::chr("STALE"));
    // The key expression is stored in the index file. The damaged-expression cases further down
    // show that the rebuild takes its key from there.
    plat::DBCREATEINDEX(path(index), key);
    plat::DBCLOSEAREA();
    // The area is closed before the delete because the open scratch table would still hold its
    // file.
    DeleteFileA(tmp.c_str());
    (void)table;
  }

  // Reads the whole file as raw bytes. A missing or unreadable file gives an empty string. The
  // tests compare these strings before and after a run to prove a file was left alone.
  static std::string bytes(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // The index's entries in order, after the engine's integrity check.
  std::vector<std::pair<std::string, std::uint32_t>> entries(const std::string& index, std::uint32_t records,
                                                             std::optional<plat::CodePage> order) {
    // The index is checked and walked from memory. ntxCheck receives the table's record count and
    // the collation the keys must follow. Because the check sits in EXPECT_NO_THROW, a failure is
    // reported but the walk below still runs.
    std::string b = bytes(path(index));
    plat::NtxMemoryBytes mb(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    plat::NtxCheckOptions o;
    o.recordCount = records;
    o.collation = order;
    EXPECT_NO_THROW(plat::ntxCheck(mb, index, o));
    plat::NtxHeader h = plat::ntxReadHeader(mb, index);
    std::vector<std::pair<std::string, std::uint32_t>> out;
    plat::ntxWalk(mb, h, index, [&](const plat::NtxVisit& v) {
      // Each key is copied at the header's full key width, padding included, together with its
      // record number, in the index's order.
      out.emplace_back(std::string(reinterpret_cast<const char*>(v.key), h.keySize), v.recNo);
    });
    return out;
  }

  // Only the UI side is captured. Index discovery is the real discoverIndexFiles, so the system's
  // own listing, attribute filtering and case rules apply.
  void run(const std::string& tablePath, const std::string& choice) {
    ReindexHooks hooks;
    hooks.log = [this](const std::string& t) { log_.push_back(t); };
    hooks.setStepLabel = [this](const std::string& t) { labels_.push_back(t); };
    hooks.pumpMessages = [this] { ++pumps_; };
    hooks.discover = [](const std::string& p) { return discoverIndexFiles(p); };
    reindexWith(tablePath, choice, hooks);
  }

  std::string root_;
  std::vector<std::string> log_, labels_;
  int pumps_ = 0;
};

// Ten names in mixed case, some starting with bytes above 0x7F. The literals are split because a
// hex escape keeps consuming hex digits, so "A" would otherwise join the escape. Element 1 becomes
// the deleted record.
const std::vector<std::string> kNames852 = {
    "\xA7"
    "ARKO",
    "zoran",
    "\x9F"
    "ARLI",
    "ana",
    "Cvijeta",
    "\xE7"
    "IME",
    "darko",
    "\xD0"
    "URO",
    "Xaver",
    "bo\x9F"};

// KD_PB.NTX is expected to stay byte-identical while KD.NTX is rebuilt. When the index with the
// table's own base name exists, the test expects only that one to be rebuilt.
TEST_F(ReindexTest, Choice852RebuildsTheBaseIndexOnlyInCroatianOrder) {
  makeTable("KD.DBF", kNames852);
  makeStaleIndex("KD.DBF", "KD.NTX", "YU_INDEX(NAZIV)");
  makeStaleIndex("KD.DBF", "KD_PB.NTX", "NAZIV");
  std::string untouched = bytes(path("KD_PB.NTX"));
  moduleState().codePageChoice = "852";
  run(path("KD.DBF"), "852");

  // The first line names the table. Then there is one "Indeks (<choice>):" line, one step label
  // and one pump for each index the run takes up.
  EXPECT_EQ(log_, (std::vector<std::string>{"Reindeksiram " + path("KD.DBF"),
                                            "Indeks (852):" + folder() + "KD.NTX"}));
  EXPECT_EQ(labels_, (std::vector<std::string>{"Indeks:" + folder() + "KD.NTX"}));
  EXPECT_EQ(pumps_, 1);
  EXPECT_EQ(plat::processCodePage(), plat::CodePage::HR852);
  // After the run, area "1" is selected again and holds no open table.
  EXPECT_EQ(plat::currentAreaName(), "1");
  EXPECT_FALSE(plat::USED());
  EXPECT_EQ(bytes(path("KD_PB.NTX")), untouched);

  auto got = entries("KD.NTX", static_cast<std::uint32_t>(kNames852.size()), plat::CodePage::HR852);
  // ASSERT is used because the loop below indexes kNames852 by record number. Ten entries for ten
  // records, with record 2 deleted, shows that hiding deleted records does not filter the rebuild.
  ASSERT_EQ(got.size(), kNames852.size());  // the deleted record has its key too
  for (const auto& [key, rec] : got) {
    // Record numbers start at 1. For example, rec 4 reads kNames852[3], "ana".
    std::string name = kNames852[rec - 1];
    // The expected key is the name padded to the field width of 12, then upper-cased under HR852.
    // For example, "ana" becomes "ana" plus 9 spaces before upper-casing.
    EXPECT_EQ(key, plat::upperUnder(plat::CodePage::HR852, name + std::string(12 - name.size(), ' ')));
  }
  // Croatian order: ANA BO\x9F CVIJETA \x9FARLI DARKO \xD0URO \xE7IME XAVER ZORAN \xA7ARKO -> X after Ž.
  std::vector<std::uint32_t> order;
  for (const auto& e : got) order.push_back(e.second);
  // Record 2, the deleted "zoran", sits among the live records, so deletion does not move a key.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 10, 5, 3, 7, 8, 6, 2, 1, 9}));
}

TEST_F(ReindexTest, Choice437UsesPlainByteOrderOfTheAlIndexKeys) {
  const std::vector<std::string> names = {"@ARKO", "zoran", "^ARLI", "ana", "cvijeta", "xaver", "Zec"};
  makeTable("KONTO.DBF", names);
  makeStaleIndex("KONTO.DBF", "KONTO.NTX", "YU_INDEX(NAZIV)");
  moduleState().codePageChoice = "437";
  // The path is passed with surrounding spaces. The log shows it bare, so the run trims its
  // argument.
  run("  " + path("KONTO.DBF") + "  ", "437");
  EXPECT_EQ(log_.front(), "Reindeksiram " + path("KONTO.DBF"));
  EXPECT_EQ(log_.back(), "Indeks (437):" + folder() + "KONTO.NTX");
  EXPECT_EQ(plat::processCodePage(), plat::CodePage::EN);
  // The keys are the byte output of AL_INDEX, so ntxCheck is asked for the EN collation.
  auto got = entries("KONTO.NTX", static_cast<std::uint32_t>(names.size()), plat::CodePage::EN);
  std::vector<std::uint32_t> order;
  for (const auto& e : got) {
    std::string n = names[e.second - 1];
    EXPECT_EQ(e.first, AL_INDEX(Value::chr(n + std::string(12 - n.size(), ' '))));
    order.push_back(e.second);
  }
  // ANA CVIJETA ČARLI XAVER ZEC ZORAN ŽARKO (AL_INDEX puts X before Z).
  EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 5, 3, 6, 7, 2, 1}));
}

// The table starts with EN as the process page. A choice of "437 " with a trailing space is logged
// verbatim, yet the run ends on HR852 and builds the keys in HR852 order. So only the exact string
// "437" selects EN.
TEST_F(ReindexTest, OnlyTheExactChoice437TakesTheEnBranch) {
  makeTable("KD.DBF", kNames852);
  makeStaleIndex("KD.DBF", "KD.NTX", "NAZIV");
  plat::SETCODEPAGE("EN");
  run(path("KD.DBF"), "437 ");
  EXPECT_EQ(log_.back(), "Indeks (437 ):" + folder() + "KD.NTX");
  EXPECT_EQ(plat::processCodePage(), plat::CodePage::HR852);
  // The result is not used. The check inside entries() reports any ordering or structure fault by
  // itself.
  entries("KD.NTX", static_cast<std::uint32_t>(kNames852.size()), plat::CodePage::HR852);
}

// KD.TXT does not exist and is not a DBF. KD.DBF exists but has no index files. Each run logs only
// its first line, pumps nothing and leaves HR437 in place, even though the choice is "437".
TEST_F(ReindexTest, NotADbfOrNoIndexFilesOnlyLogsTheFirstLine) {
  makeTable("KD.DBF", {"A"});
  plat::SETCODEPAGE("HR437");
  run(path("KD.TXT"), "437");
  run(path("KD.DBF"), "437");
  EXPECT_EQ(log_,
            (std::vector<std::string>{"Reindeksiram " + path("KD.TXT"), "Reindeksiram " + path("KD.DBF")}));
  EXPECT_EQ(plat::processCodePage(), plat::CodePage::HR437);
  EXPECT_EQ(pumps_, 0);
}

TEST_F(ReindexTest, LowerCaseExtensionAndHiddenIndexYesSystemIndexNo) {
  makeTable("KD.DBF", kNames852);
  makeStaleIndex("KD.DBF", "KD_A.NTX", "NAZIV");
  makeStaleIndex("KD.DBF", "KD_S.NTX", "NAZIV");
  SetFileAttributesA(path("KD_A.NTX").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA(path("KD_S.NTX").c_str(), FILE_ATTRIBUTE_SYSTEM);
  std::string system = bytes(path("KD_S.NTX"));
  // The table is named in lower case. The log keeps that spelling, but the index line uses the
  // name as the listing returns it.
  std::string lower = root_ + "\\kd.dbf";
  run(lower, "852");
  EXPECT_EQ(log_,
            (std::vector<std::string>{"Reindeksiram " + lower, "Indeks (852):" + folder() + "KD_A.NTX"}));
  // The count includes the deleted record, so the hidden index was rebuilt over all 10 records.
  EXPECT_EQ(entries("KD_A.NTX", 10, plat::CodePage::HR852).size(), 10u);
  EXPECT_EQ(bytes(path("KD_S.NTX")), system);
}

TEST_F(ReindexTest, TripleUnderscoreBaseIsServedByTheThirdListing) {
  makeTable("X___.DBF", {"B", "A"});
  makeStaleIndex("X___.DBF", "X01_A.NTX", "NAZIV");
  run(path("X___.DBF"), "852");
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1], "Indeks (852):" + folder() + "X01_A.NTX");
  auto got = entries("X01_A.NTX", 2, plat::CodePage::HR852);
  // "A" is record 2 and "B" record 1. Record 2 coming first proves the index was rebuilt from this
  // table, not left with its one stale entry.
  EXPECT_EQ(got[0].second, 2u);
}

// KONTO1.NTX and KONTO1_2.NTX both start with "KONTO", but a table KONTO1.DBF exists. The test
// expects a KONTO run to log only its first line and leave both files byte-identical.
TEST_F(ReindexTest, AnotherTablesIndexIsNeverRebuiltFromThisTable) {
  makeTable("KONTO.DBF", {"A", "B", "C"});
  makeTable("KONTO1.DBF", {"X"});
  makeStaleIndex("KONTO1.DBF", "KONTO1.NTX", "NAZIV");
  makeStaleIndex("KONTO1.DBF", "KONTO1_2.NTX", "NAZIV");
  std::string before1 = bytes(path("KONTO1.NTX")), before2 = bytes(path("KONTO1_2.NTX"));
  run(path("KONTO.DBF"), "852");
  EXPECT_EQ(log_, (std::vector<std::string>{"Reindeksiram " + path("KONTO.DBF")}));
  EXPECT_EQ(bytes(path("KONTO1.NTX")), before1);
  EXPECT_EQ(bytes(path("KONTO1_2.NTX")), before2);
  // KONTO1's own rebuild takes its own index.
  run(path("KONTO1.DBF"), "852");
  EXPECT_EQ(log_.back(), "Indeks (852):" + folder() + "KONTO1.NTX");
  EXPECT_EQ(entries("KONTO1.NTX", 1, plat::CodePage::HR852).size(), 1u);
}

// Letters beyond a..z (Windows-1250 bytes here): the system lists konto\xE9.ntx for
// the mask KONTO\xC9.NTX and takes \xB3ad_1.dbf for a table \xA3AD_1, and the
// discovery's own re-check and other-table rule must take the names as it does.
TEST_F(ReindexTest, NamesMatchWithLetterCaseIgnoredOverTheWholeAlphabet) {
  // The table name is upper case and the index name lower case. The run finds the index only if
  // its own name comparison ignores case for these high bytes the way the system listing does.
  const std::string kontoE = "KONTO\xC9.DBF", kontoeIndex = "konto\xE9.ntx";  // KONTOÉ, kontoé
  makeTable(kontoE, {"B", "A"});
  makeStaleIndex(kontoE, kontoeIndex, "NAZIV");
  run(path(kontoE), "852");
  EXPECT_EQ(log_, (std::vector<std::string>{"Reindeksiram " + path(kontoE),
                                            "Indeks (852):" + folder() + kontoeIndex}));
  EXPECT_EQ(entries(kontoeIndex, 2, plat::CodePage::HR852).size(), 2u);

  // ŁAD.DBF owns ład_a.ntx; ŁAD_1.NTX belongs to the table ład_1.dbf.
  log_.clear();
  // The literals are split so that the hex escape does not absorb the "AD" that follows it.
  const std::string lad = "\xA3" "AD.DBF", own = "\xB3" "ad_a.ntx", other = "\xA3" "AD_1.NTX";
  makeTable(lad, {"C", "B", "A"});
  // The other table exists only under the lower-case name, yet it still claims the upper-case
  // index named for it.
  makeTable("\xB3" "ad_1.dbf", {"X"});
  makeStaleIndex(lad, own, "NAZIV");
  makeStaleIndex(lad, other, "NAZIV");
  const std::string otherBefore = bytes(path(other));
  run(path(lad), "852");
  EXPECT_EQ(log_, (std::vector<std::string>{"Reindeksiram " + path(lad), "Indeks (852):" + folder() + own}));
  EXPECT_EQ(entries(own, 3, plat::CodePage::HR852).size(), 3u);
  // EXPECT_TRUE on == is used instead of EXPECT_EQ, so a failure prints only the message and not
  // the raw file bytes.
  EXPECT_TRUE(bytes(path(other)) == otherBefore) << "the other table's index was rebuilt";
}

TEST_F(ReindexTest, AnIndexHeldElsewhereIsPassedOverAndTheNextOneRebuilt) {
  makeTable("KD.DBF", kNames852);
  makeStaleIndex("KD.DBF", "KD_A.NTX", "NAZIV");
  makeStaleIndex("KD.DBF", "KD_B.NTX", "NAZIV");
  std::string held = bytes(path("KD_A.NTX"));
  {
    // The holder denies nothing, yet the run is expected to log KD_A.NTX, leave its bytes
    // unchanged and go on to KD_B.NTX. Its scope ends before the byte comparison, so that read is
    // not blocked.
    plat::File holder = plat::File::open(path("KD_A.NTX"), plat::FileAccess::Read, plat::FileShare::DenyNone);
    run(path("KD.DBF"), "852");
  }
  // The size is asserted before log_[2] is read, so a short log cannot index past its end.
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_EQ(log_[1], "Indeks (852):" + folder() + "KD_A.NTX");
  EXPECT_EQ(log_[2], "Indeks (852):" + folder() + "KD_B.NTX");
  EXPECT_EQ(bytes(path("KD_A.NTX")), held);
  EXPECT_EQ(entries("KD_B.NTX", 10, plat::CodePage::HR852).size(), 10u);
  EXPECT_FALSE(plat::USED());
}

TEST_F(ReindexTest, ATableHeldElsewhereEndsInANoTableErrorAtTheIndexOpen) {
  makeTable("KD.DBF", kNames852);
  makeStaleIndex("KD.DBF", "KD.NTX", "NAZIV");
  std::string before = bytes(path("KD.NTX"));
  // The holder stays open for the rest of the test body, so every open of KD.DBF during the run
  // meets it.
  plat::File holder = plat::File::open(path("KD.DBF"), plat::FileAccess::Read, plat::FileShare::DenyNone);
  try {
    run(path("KD.DBF"), "852");
    // FAIL() returns from the test, so reaching it means the run raised nothing.
    FAIL() << "no error";
  } catch (const plat::RuntimeError& e) {
    EXPECT_EQ(e.info().kind, plat::ErrorKind::NoTable) << e.what();
  }
  // The index line is logged before the error, so the NoTable error arises when the index is
  // opened, and the index keeps its bytes.
  EXPECT_EQ(log_.back(), "Indeks (852):" + folder() + "KD.NTX");
  EXPECT_EQ(bytes(path("KD.NTX")), before);
}

TEST_F(ReindexTest, DamagedHeadersAndBadExpressionsAreRuntimeErrorsThatChangeNothing) {
  makeTable("KD.DBF", kNames852);
  makeStaleIndex("KD.DBF", "KD.NTX", "NAZIV");
  std::string good = bytes(path("KD.NTX"));
  struct Case {
    const char* what;
    std::size_t at;
    std::string patch;
    plat::ErrorKind kind;
  };
  // Each patch uses the length constructor, so embedded NULs, including the terminator after an
  // expression, are written into the file.
  const Case cases[] = {
      {"signature", 0, std::string("\x99\x00", 2), plat::ErrorKind::Corruption},
      {"item size", 12, std::string("\x05\x00", 2), plat::ErrorKind::Corruption},
      {"root outside", 4, std::string("\x00\x00\x01\x00", 4), plat::ErrorKind::Corruption},
      {"unknown function", 22, std::string("NOSUCH(NAZIV)\0", 14), plat::ErrorKind::UndefinedName},
      {"missing field", 22, std::string("NAZIV2\0", 7), plat::ErrorKind::UndefinedName},
      {"bad syntax", 22, std::string("NAZIV +\0", 8), plat::ErrorKind::Syntax},
      {"type mismatch", 22, std::string("NAZIV + IZNOS\0", 14), plat::ErrorKind::TypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = good;
    damaged.replace(c.at, c.patch.size(), c.patch);
    // The temporary stream truncates KD.NTX, writes the damaged bytes and closes at the end of the
    // statement, so the run sees the complete file.
    std::ofstream(path("KD.NTX"), std::ios::binary | std::ios::trunc) << damaged;
    try {
      run(path("KD.DBF"), "852");
      ADD_FAILURE() << "no error";
    } catch (const plat::RuntimeError& e) {
      EXPECT_EQ(e.info().kind, c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find("KD.NTX"), std::string::npos) << e.what();
    }
    // Closing every area between cases means nothing a failed run left open carries over into the
    // next case or blocks the byte read.
    plat::DBCLOSEALL();
    // Matching the damaged bytes exactly shows that a failed rebuild writes nothing to the index.
    EXPECT_EQ(bytes(path("KD.NTX")), damaged);
  }
}

TEST_F(ReindexTest, TheRealEntryPointLogsToIzlazLog) {
  char old[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, old);
  // Izlaz.log is written in the current directory. Switching to the test folder keeps it there,
  // where TearDown deletes it.
  SetCurrentDirectoryA(root_.c_str());
  REINDEKSIRAJ(" " + path("NOTATABLE.TXT"), "852");
  SetCurrentDirectoryA(old);
  std::string logText = bytes(path("Izlaz.log"));
  // The logged path has lost the leading space of the argument, and the line ends with a tab and
  // CRLF.
  EXPECT_NE(logText.find(" : Reindeksiram " + path("NOTATABLE.TXT") + "\t\r\n"), std::string::npos)
      << logText;
}

}  // namespace
}  // namespace dorvest
