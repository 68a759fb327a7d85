/*
 * Tests the dispatch table case by case, then the two left-alone log texts and the progress
 * percentage.
 */
#include "dorvest/core/dispatch.h"

#include <gtest/gtest.h>

namespace dorvest {
namespace {

// Each case lists a file name, a field count and the expected verdict, migration and memo flag.
// Cases that are not conversions put {} in the migration slot, because it is only checked for
// Convert.
TEST(Dispatch, NameAndFieldCountChooseTheMigration) {
  const struct {
    const char* name;
    int count;
    Verdict verdict;
    Migration migration;
    bool memo;
  } cases[] = {
      {"KD.DBF", 52, Verdict::Convert, Migration::Partners, true},
      {"KD.DBF", 57, Verdict::Convert, Migration::PartnersLog, true},
      {"KD.DBF", 68, Verdict::AlreadyMigrated, {}, true},
      {"KD.DBF", 73, Verdict::AlreadyMigrated, {}, true},
      {"JEDINICA.DBF", 8, Verdict::Convert, Migration::Units, false},
      {"JEDINICA.DBF", 13, Verdict::Convert, Migration::UnitsLog, false},
      {"JEDINICA.DBF", 26, Verdict::AlreadyMigrated, {}, false},
      {"KONTO.DBF", 38, Verdict::Convert, Migration::Accounts, false},
      {"KONTO2011.DBF", 43, Verdict::Convert, Migration::AccountsLog, false},
      {"KONTOX.DBF", 44, Verdict::AlreadyMigrated, {}, false},
      {"AGRUPA.DBF", 5, Verdict::Convert, Migration::AssetGroups, false},
      {"AGRUPA.DBF", 3, Verdict::ArticleGroups, {}, false},
      {"AGRUPA.DBF", 12, Verdict::AlreadyMigrated, {}, false},
      {"STANICA.DBF", 11, Verdict::Convert, Migration::Workstations, false},
      {"STANICA.DBF", 17, Verdict::AlreadyMigrated, {}, false},
      {"PRINTER.DBF", 43, Verdict::Convert, Migration::Printers, false},
      {"PRINTER.DBF", 0, Verdict::AlreadyMigrated, {}, false},
      {"RADN.DBF", 117, Verdict::Convert, Migration::Employees, false},
      {"RADN.DBF", 122, Verdict::Convert, Migration::EmployeesLog, false},
      {"RADN.DBF", 138, Verdict::AlreadyMigrated, {}, false},
      {"KUPCI.DBF", 52, Verdict::NotAKind, {}, false},
      {"KD.DBF.BAK", 52, Verdict::NotAKind, {}, false},
      {"KONT.DBF", 38, Verdict::NotAKind, {}, false},
  };
  for (const auto& c : cases) {
    // Labels any failure with the name and count of the case, since one loop runs every case.
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.count));
    DispatchDecision d = dispatchFor(c.name, c.count);
    EXPECT_EQ(d.verdict, c.verdict);
    // The migration field is meaningful only for Convert, so it is compared only then.
    if (c.verdict == Verdict::Convert) {
      EXPECT_EQ(d.migration, c.migration);
    }
    // For NotAKind the memo flag is the default false; it is checked only where a row matched.
    if (c.verdict != Verdict::NotAKind) {
      EXPECT_EQ(d.backupMemo, c.memo);
    }
  }
}

// The path is appended verbatim after "Baza ", and a verdict without a text gives an empty string.
TEST(Dispatch, LeftAloneLogTexts) {
  EXPECT_EQ(leftAloneLogText(Verdict::AlreadyMigrated, "C:\\D\\KD.DBF"),
            "Baza C:\\D\\KD.DBF je vec prebana.");
  EXPECT_EQ(leftAloneLogText(Verdict::ArticleGroups, "C:\\D\\AGRUPA.DBF"),
            "Baza C:\\D\\AGRUPA.DBF je baza grupa artikala, a ne osredn (preskoceno).");
  EXPECT_EQ(leftAloneLogText(Verdict::Convert, "x"), "");
}

// The integer part of row / count * 100 is kept: 1 of 3 is 33.33…, which gives 33.
TEST(Dispatch, ProgressPercent) {
  EXPECT_EQ(progressPercent(1, 4), 25);
  EXPECT_EQ(progressPercent(2, 4), 50);
  EXPECT_EQ(progressPercent(3, 4), 75);
  EXPECT_EQ(progressPercent(4, 4), 100);
  EXPECT_EQ(progressPercent(1, 3), 33);
  EXPECT_EQ(progressPercent(29, 100), 28);
  // A zero starting count yields 0 rather than a division by zero.
  EXPECT_EQ(progressPercent(1, 0), 0);
}

}  // namespace
}  // namespace dorvest
