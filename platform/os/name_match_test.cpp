// File-name matching as a table of cases, in Windows-1250 bytes: under Wine
// (ANSI code page 1250) through the system's case table, natively through the
// Windows-1250 twin.
#include "platform/os/name_match.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

struct Case {
  const char* mask;
  const char* name;
  bool matches;
};

const Case kCases[] = {
    {"KD_*.NTX", "kd_pb.ntx", true},
    {"KD_*.NTX", "KD_.NTX", true},
    {"KD_*.NTX", "KD_PB.NTXOLD", false},
    {"X??_*.NTX", "X01_A.NTX", true},
    {"X??_*.NTX", "X1_A.NTX", false},
    {"*", "", true},
    {"?", "", false},
    {"A*B*C", "AxxBxxBxxC", true},
    {"A*B*C", "AxxBxxBxxD", false},
    // Letters beyond a..z: É/é, Ł/ł, Č/č, Š/š, Ő/ő, Ś/ś, either side small.
    {"KONTO\xC9*.NTX", "konto\xE9.ntx", true},
    {"konto\xE9*.ntx",
     "KONTO\xC9"
     "1.NTX",
     true},
    {"\xA3"
     "AD_*.NTX",
     "\xB3"
     "ad_a.ntx",
     true},
    {"\xC8"
     "A*.NTX",
     "\xE8"
     "ak.ntx",
     true},
    {"\x8A"
     "IFRE.DBF",
     "\x9A"
     "ifre.dbf",
     true},
    {"\xD5*", "\xF5", true},
    {"\x8C?", "\x9C\xE9", true},
    // One letter is one character for "?"; no letter pair where there is none.
    {"KONTO?.NTX", "KONTO\xE9.NTX", true},
    {"KONTO?.NTX", "KONTO\xE9\xE9.NTX", false},
    {"\xC9", "E", false},
    {"\xD7", "\xF7", false},  // × and ÷
    {"\xDF", "SS", false},    // ß
};

TEST(FileNameMatch, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.mask) + " / " + c.name);
    EXPECT_EQ(fileNameMatches(c.mask, c.name), c.matches);
  }
}

TEST(FileNameMatch, SameFileNameAndTheFoldedForm) {
  EXPECT_TRUE(sameFileName("KONTO\xC9.DBF", "konto\xE9.dbf"));
  EXPECT_TRUE(
      sameFileName("\xA3"
                   "AD",
                   "\xB3"
                   "ad"));
  EXPECT_FALSE(sameFileName("KD.DBF", "KD.DBX"));
  EXPECT_FALSE(sameFileName("KD", "KD "));
  EXPECT_EQ(foldFileNameCase("ab*?.x"), u"AB*?.X");
  EXPECT_EQ(foldFileNameCase(""), u"");
}

}  // namespace
}  // namespace plat
