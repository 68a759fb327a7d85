// LOGFILE against real files in a scratch folder under Wine.
#include "dorvest/common/log.h"

#include <windows.h>

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/old_tables_test_support.h"

namespace {

using dorvest::testing::readFileBytes;
using dorvest::testing::writeFileBytes;

// Every test works in its own empty folder, made the current directory,
// because the log is always the relative name "Izlaz.log".
class LogFile : public ::testing::Test {
 protected:
  dorvest::testing::TempFolder dir_;
};

// date blank time " : "
const char* kStamp = R"(\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d : )";

TEST_F(LogFile, CreatesTheFileWithExactlyOneLine) {
  dorvest::logLine("Pocetak rada.");
  std::string bytes = readFileBytes("Izlaz.log");
  EXPECT_TRUE(std::regex_match(bytes, std::regex(std::string(kStamp) + "Pocetak rada\\.\t\r\n")))
      << bytes;
}

TEST_F(LogFile, AppendsAfterExistingContentLeftUnchanged) {
  const std::string old = "old line without end";
  writeFileBytes("Izlaz.log", old);
  dorvest::logLine("Kraj rada");
  dorvest::LOGFILE("Izlaz.log", {"a", "b"});
  std::string bytes = readFileBytes("Izlaz.log");
  ASSERT_EQ(bytes.substr(0, old.size()), old);
  EXPECT_TRUE(std::regex_match(bytes.substr(old.size()),
                               std::regex(std::string(kStamp) + "Kraj rada\t\r\n" + kStamp + "a\tb\t\r\n")))
      << bytes;
}

TEST_F(LogFile, TextWithLineBreakMakesContinuationLines) {
  dorvest::logLine("Ne mogu otvoriti bazu\r\nD:\\DATA\\KD.DBF");
  std::string bytes = readFileBytes("Izlaz.log");
  EXPECT_TRUE(std::regex_match(
      bytes, std::regex(std::string(kStamp) + "Ne mogu otvoriti bazu\r\nD:\\\\DATA\\\\KD\\.DBF\t\r\n")))
      << bytes;
}

TEST_F(LogFile, StampIsTodayWithTwoDigitYear) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char expected[16];
  snprintf(expected, sizeof expected, "%02d.%02d.%02d ", now.wDay, now.wMonth, now.wYear % 100);
  dorvest::logLine("x");
  std::string bytes = readFileBytes("Izlaz.log");
  // A test running across midnight may see tomorrow: accept either day then.
  if (bytes.substr(0, 9) != expected) {
    GetLocalTime(&now);
    snprintf(expected, sizeof expected, "%02d.%02d.%02d ", now.wDay, now.wMonth, now.wYear % 100);
  }
  EXPECT_EQ(bytes.substr(0, 9), expected);
}

TEST_F(LogFile, CodePage1250BytesPassUnchanged) {
  const std::string text = "Gre\x9Aka u kopiranju";  // "Greška" in Windows-1250
  dorvest::logLine(text);
  std::string bytes = readFileBytes("Izlaz.log");
  ASSERT_GE(bytes.size(), 20u + text.size());
  EXPECT_EQ(bytes.substr(20, text.size()), text);
}

// The attribute alone must stop the write: Wine run as root (and an
// administrator's token) would let a write through, so the log enforces it
// the way the file layer does.
TEST_F(LogFile, ReadOnlyFileDropsTheLineSilently) {
  writeFileBytes("Izlaz.log", "keep");
  ASSERT_TRUE(SetFileAttributesA("Izlaz.log", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(GetFileAttributesA("Izlaz.log") & FILE_ATTRIBUTE_READONLY);
  dorvest::logLine("lost");
  EXPECT_EQ(readFileBytes("Izlaz.log"), "keep");
  SetFileAttributesA("Izlaz.log", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(LogFile, FileHeldWithoutSharingDropsTheLine) {
  writeFileBytes("Izlaz.log", "keep");
  HANDLE held = CreateFileA("Izlaz.log", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  dorvest::logLine("lost");
  CloseHandle(held);
  EXPECT_EQ(readFileBytes("Izlaz.log"), "keep");
}

TEST_F(LogFile, ReaderHoldingTheFileSharedDoesNotBlockTheWrite) {
  writeFileBytes("Izlaz.log", "");
  HANDLE reader = CreateFileA("Izlaz.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  dorvest::logLine("seen");
  CloseHandle(reader);
  EXPECT_NE(readFileBytes("Izlaz.log").find("seen\t\r\n"), std::string::npos);
}

TEST_F(LogFile, HiddenLogKeepsItsContentAndGetsTheLine) {
  // A hidden file does not count as existing, so the create step runs; it must
  // not empty the file.
  writeFileBytes("Izlaz.log", "keep");
  SetFileAttributesA("Izlaz.log", FILE_ATTRIBUTE_HIDDEN);
  dorvest::logLine("more");
  std::string bytes = readFileBytes("Izlaz.log");
  EXPECT_EQ(bytes.substr(0, 4), "keep");
  EXPECT_NE(bytes.find("more\t\r\n"), std::string::npos);
}

}  // namespace
