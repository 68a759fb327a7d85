// The recording half of DEFERROR: entries escaped, the log well-formed after
// every append, nothing already in the file lost.
#include "platform/runtime/deferror.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Reads the file's bytes unchanged, in binary mode, so CR LF pairs and code-page bytes can be
// compared exactly.
std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// True when every element that opens is closed in order ("<!..." and "/>" stand alone; meta is void).
bool wellFormed(const std::string& html, std::string& why) {
  // A stack of open element names: "<a><b></a>" fails because b is on top when </a> arrives.
  std::vector<std::string> open;
  for (size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
    size_t end = html.find('>', i);
    if (end == std::string::npos) return why = "unclosed tag", false;
    std::string tag = html.substr(i + 1, end - i - 1);
    if (tag.empty() || tag[0] == '!' || tag.back() == '/') continue;
    bool closing = tag[0] == '/';
    // The name stops at the first blank, so "div class=..." gives "div"; with no blank, npos makes
    // substr take the rest.
    std::string name = tag.substr(closing ? 1 : 0, tag.find_first_of(" \t\r\n") - (closing ? 1 : 0));
    // meta has no closing tag, so it is skipped whether or not it is written with a slash.
    if (name == "meta") continue;
    if (!closing) {
      open.push_back(name);
    } else {
      if (open.empty() || open.back() != name)
        return why = "</" + name + "> does not close the open element", false;
      open.pop_back();
    }
  }
  if (!open.empty()) return why = "<" + open.back() + "> never closed", false;
  return true;
}

size_t count(const std::string& s, const std::string& part) {
  size_t n = 0;
  // Moves on by one character, not by the length of part, so overlapping matches are all counted.
  for (size_t i = s.find(part); i != std::string::npos; i = s.find(part, i + 1)) ++n;
  return n;
}

class ErrorLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a file named after it, so tests never share a log; removing it first means a
    // file left by an earlier run cannot pass as an existing log.
    path_ = ::testing::TempDir() + "ErrorLog_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".htm";
    std::remove(path_.c_str());
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

plat::ErrorInfo sample(const std::string& description) {
  // Operation, file and system error 5 are all set, so every optional row and box line appears.
  return plat::ErrorInfo{plat::ErrorKind::IOError, description, "DBUSEAREA", "C:\\DATA\\KD.DBF", 5};
}

TEST(ErrorLogEntry, EscapesEveryTextAndKeepsCodePageBytes) {
  // \x8A and \xE8 are above 0x7F and must pass unchanged, while \x01 must become [0x01].
  std::string entry = plat::errorLogEntry(sample("<b>\"x\" & 'y'\x01\x8A\xE8"), "01.02.2024", "03:04:05",
                                          "C:\\ALAT\\DORVEST.EXE");
  EXPECT_NE(entry.find("&lt;b&gt;&quot;x&quot; &amp; &#39;y&#39;[0x01]\x8A\xE8"), std::string::npos) << entry;
  EXPECT_EQ(entry.find("<b>"), std::string::npos);
  // "<td>5</td>" checks the system error row, and "I/O error" is the name expected for IOError.
  for (const char* part : {"01.02.2024", "03:04:05", "DBUSEAREA", "C:\\DATA\\KD.DBF", "<td>5</td>",
                           "C:\\ALAT\\DORVEST.EXE", "I/O error"})
    EXPECT_NE(entry.find(part), std::string::npos) << part;
  std::string why;
  EXPECT_TRUE(wellFormed(entry, why)) << why;
}

TEST_F(ErrorLog, FirstEntryCreatesTheFileAndLaterOnesStayWellFormed) {
  ASSERT_TRUE(plat::appendErrorLog(path_, plat::errorLogEntry(sample("first"), "d", "t", "p")));
  std::string once = readAll(path_);
  EXPECT_EQ(once.rfind(plat::errorLogHead(), 0), 0u);
  std::string why;
  EXPECT_TRUE(wellFormed(once, why)) << why;

  ASSERT_TRUE(
      plat::appendErrorLog(path_, plat::errorLogEntry(sample("second </table></div>"), "d", "t", "p")));
  std::string twice = readAll(path_);
  EXPECT_TRUE(wellFormed(twice, why)) << why;
  EXPECT_EQ(count(twice, "<div class=\"error\">"), 2u);
  // Exactly one tail means the old tail was replaced, not left in the middle of the file.
  EXPECT_EQ(count(twice, plat::errorLogTail()), 1u);
  EXPECT_EQ(twice.substr(twice.size() - plat::errorLogTail().size()), plat::errorLogTail());
  EXPECT_LT(twice.find("first"), twice.find("second"));
  // The first file without its tail must be a prefix of the second, so nothing written before the
  // new entry changed.
  EXPECT_EQ(twice.rfind(once.substr(0, once.size() - plat::errorLogTail().size()), 0), 0u);
}

TEST_F(ErrorLog, ForeignContentIsKeptAndTheEntryFollowsIt) {
  {
    std::ofstream f(path_, std::ios::binary);
    f << "notes of someone else";
  }
  ASSERT_TRUE(plat::appendErrorLog(path_, plat::errorLogEntry(sample("x"), "d", "t", "p")));
  std::string all = readAll(path_);
  // A file not ending in the tail keeps its content at the very start; no head is put in front of
  // it.
  EXPECT_EQ(all.rfind("notes of someone else", 0), 0u);
  EXPECT_NE(all.find("<div class=\"error\">"), std::string::npos);
  EXPECT_EQ(all.substr(all.size() - plat::errorLogTail().size()), plat::errorLogTail());
}

TEST_F(ErrorLog, RewrittenWholeThroughATemporaryThatNeverStays) {
  // A leftover under this name must neither end up in the log nor remain after an append.
  const std::string temporary = ::testing::TempDir() + "~TMP~ErrorLog_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".htm";
  {
    std::ofstream f(temporary, std::ios::binary);
    f << "<div>half an entry of a stopped run";
  }
  ASSERT_TRUE(plat::appendErrorLog(path_, plat::errorLogEntry(sample("first"), "d", "t", "p")));
  std::string once = readAll(path_);
  EXPECT_EQ(once.find("stopped run"), std::string::npos);
  EXPECT_FALSE(std::ifstream(temporary).good());

  // A log that cannot be replaced (read-only) keeps its content, and no temporary stays.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  // With the log read-only, the append must report failure and leave the content byte for byte as
  // before.
  EXPECT_FALSE(plat::appendErrorLog(path_, plat::errorLogEntry(sample("second"), "d", "t", "p")));
  // Write permission is given back so that TearDown can remove the file.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(readAll(path_), once);
  EXPECT_FALSE(std::ifstream(temporary).good());
}

TEST_F(ErrorLog, UnwritablePlaceGivesFalse) {
  // A log in a folder that does not exist cannot be written, and the failure comes back as false
  // rather than an exception.
  EXPECT_FALSE(plat::appendErrorLog(::testing::TempDir() + "no_such_folder_x/ErrorLog.htm", "entry"));
}

TEST(ErrorBox, TextNamesOperationFileAndSystemError) {
  EXPECT_EQ(
      plat::errorBoxText(sample("Access denied")),
      "I/O error: Access denied\r\n\r\nOperation: DBUSEAREA\r\nFile: C:\\DATA\\KD.DBF\r\nSystem error: 5");
  // An empty operation and file and a zero system error leave out their lines, so only the kind
  // and the description remain.
  EXPECT_EQ(plat::errorBoxText(plat::ErrorInfo{plat::ErrorKind::NoTable, "no table", "", "", 0}),
            "Work area not in use: no table");
}

}  // namespace
