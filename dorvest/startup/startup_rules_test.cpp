// Start-up decisions: the first command-line word and the refusal of a
// network path (the tool's folder is tested with path_split).
#include "dorvest/startup/startup_rules.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a raw command line with the word it should give. For example, a\\"b c" gives a\b
// c: two backslashes before a quote become one, and the quote opens a group that keeps the blank.
TEST(FirstCommandLineWord, ByTable) {
  struct Case {
    const char* commandLine;
    const char* word;
  } cases[] = {
      {"dorvest.exe", ""},
      {"dorvest.exe   ", ""},
      {"\"C:\\Program Files\\dorvest.exe\"", ""},
      {"dorvest.exe /start852", "/start852"},
      {"dorvest.exe\t/START437 /START852", "/START437"},
      {"\"C:\\a b\\dorvest.exe\" /START852X", "/START852X"},
      {"dorvest.exe \"   \"", "   "},
      {"dorvest.exe \"\"", ""},
      {"dorvest.exe \"a b\" c", "a b"},
      {"dorvest.exe a\"b c\"d e", "ab cd"},
      {"dorvest.exe a\\\\\"b c\"", "a\\b c"},
      {"dorvest.exe a\\\"b", "a\"b"},
      {"dorvest.exe C:\\dir\\", "C:\\dir\\"},
      {"dorvest.exe \"say \"\"hi\"\"\"", "say \"hi\""},
  };
  // The command line is streamed with a failure, so a failing case names its input.
  for (const Case& c : cases) {
    EXPECT_EQ(dorvest::firstCommandLineWord(c.commandLine), c.word) << c.commandLine;
  }
}

// Only the first two characters decide: a drive letter or a single leading backslash passes, and
// "" is too short.
TEST(UncRefusal, OnlyTwoLeadingBackslashes) {
  EXPECT_TRUE(dorvest::isUncFolder("\\\\SERVER\\SHARE"));
  EXPECT_TRUE(dorvest::isUncFolder("\\\\LOCALHOST\\C$\\QOR"));
  EXPECT_FALSE(dorvest::isUncFolder("Z:\\QOR"));
  EXPECT_FALSE(dorvest::isUncFolder("\\QOR"));
  EXPECT_FALSE(dorvest::isUncFolder(""));
}

// The folder sits inside the parentheses, and two CR LF pairs separate the sentences; each letter
// outside ASCII is one escaped byte.
TEST(UncRefusal, TextNamesTheFolder) {
  EXPECT_EQ(dorvest::uncRefusalText("\\\\SRV\\QOR"),
            "Program se mora pokrenuti isklju\xE8ivo preko mapiranog slova.\r\n\r\n"
            "Pokretanje sa mre\x9Enog patha (\\\\SRV\\QOR) nije dozvoljeno.");
}

}  // namespace
