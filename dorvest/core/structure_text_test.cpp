/*
 * Checks the viewer text exactly, the output for an empty layout, and the column of the comma
 * across name lengths.
 */
#include "dorvest/core/structure_text.h"

#include <gtest/gtest.h>

using plat::FieldDesc;

TEST(StructureText, FieldLinesBetweenFirstAndLastLineEachEndingInCrLf) {
  const plat::Layout fields = {{"BROJ", 'C', 5, 0}, {"NAZIV", 'C', 30, 0}, {"STOPA", 'N', 6, 2}};
  EXPECT_EQ(dorvest::structureText(fields),
            "aDBF:= {}\r\n"
            "AADD(aDbf, { \"BROJ\"          ,\"C\",5,0 })\r\n"
            "AADD(aDbf, { \"NAZIV\"         ,\"C\",30,0 })\r\n"
            "AADD(aDbf, { \"STOPA\"         ,\"N\",6,2 })\r\n"
            "DBCREATE(\"baza\", aDbf)\r\n");
}

TEST(StructureText, NoTableGivesOnlyTheFirstAndTheLastLine) {
  EXPECT_EQ(dorvest::structureText({}), "aDBF:= {}\r\nDBCREATE(\"baza\", aDbf)\r\n");
}

TEST(StructureText, CommaBeforeTypeLetterInColumn30ForEveryNameLength) {
  const struct {
    FieldDesc field;
    const char* line;
  } cases[] = {
      {{"A", 'L', 1, 0}, "AADD(aDbf, { \"A\"             ,\"L\",1,0 })"},
      {{"IZNOS_1", 'N', 12, 2}, "AADD(aDbf, { \"IZNOS_1\"       ,\"N\",12,2 })"},
      {{"DATUM", 'D', 8, 0}, "AADD(aDbf, { \"DATUM\"         ,\"D\",8,0 })"},
      {{"NAPOMENA", 'M', 10, 0}, "AADD(aDbf, { \"NAPOMENA\"      ,\"M\",10,0 })"},
      {{"LG_STANICA", 'C', 3, 0}, "AADD(aDbf, { \"LG_STANICA\"    ,\"C\",3,0 })"},
      {{"OPIS", 'C', 1000, 0}, "AADD(aDbf, { \"OPIS\"          ,\"C\",1000,0 })"},
  };
  // Lengths of any digit count, such as 1000, leave the comma's column unchanged, since the
  // numbers come after it.
  for (const auto& c : cases) {
    const std::string line = dorvest::structureLine(c.field);
    EXPECT_EQ(line, c.line);
    // The 13-character prefix, the two quotes and 14 for name and blanks make 13 + 1 + 14 + 1 =
    // 29, so index 29 (column 30) is the comma.
    ASSERT_GE(line.size(), 30u);
    EXPECT_EQ(line[29], ',') << line;
    // The three characters after the comma are the type letter in quotes.
    EXPECT_EQ(line.substr(30, 3), std::string("\"") + c.field.type + "\"") << line;
  }
}

// With no blanks to absorb them, extra name characters push the comma right, past column 30.
TEST(StructureText, NamesOfFourteenOrMoreCharactersGetNoBlanks) {
  EXPECT_EQ(dorvest::structureLine({"ABCDEFGHIJKLMN", 'C', 1, 0}),
            "AADD(aDbf, { \"ABCDEFGHIJKLMN\",\"C\",1,0 })");
  EXPECT_EQ(dorvest::structureLine({"ABCDEFGHIJKLMNOP", 'C', 1, 0}),
            "AADD(aDbf, { \"ABCDEFGHIJKLMNOP\",\"C\",1,0 })");
  // An empty name gets the full 14 blanks.
  EXPECT_EQ(dorvest::structureLine({"", 'C', 1, 0}), "AADD(aDbf, { \"\"              ,\"C\",1,0 })");
}
