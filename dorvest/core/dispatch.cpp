/*
 * Decides, from a table file's upper-cased name and its field count, whether the run converts the
 * table, leaves it alone or only packs and reindexes it. dispatchFor walks a constant row table in
 * order and returns a DispatchDecision. leftAloneLogText turns the two left-alone verdicts into a
 * log line. progressPercent is a separate helper for the progress value.
 */
#include "dorvest/core/dispatch.h"

#include <cmath>

namespace dorvest {
namespace {

struct Conversion {
  int fieldCount;
  Migration migration;
};

struct DispatchRow {
  const char* name;
  bool prefixOnly;  // KONTO*.DBF: the first five characters decide
  bool backupMemo;
  Conversion conversions[2];  // a count of 0 ends the list
  int articleGroupCount;      // AGRUPA.DBF: the count of the other kind's table, 0 for none
};

// The order of the rows is the order of the name tests, and the first row whose name matches ends
// the search. A second conversion with count 0 is an empty slot that dispatchFor skips.
constexpr DispatchRow kRows[] = {
    {"KD.DBF", false, true, {{52, Migration::Partners}, {57, Migration::PartnersLog}}, 0},
    {"JEDINICA.DBF", false, false, {{8, Migration::Units}, {13, Migration::UnitsLog}}, 0},
    {"KONTO", true, false, {{38, Migration::Accounts}, {43, Migration::AccountsLog}}, 0},
    {"AGRUPA.DBF", false, false, {{5, Migration::AssetGroups}, {0, Migration::AssetGroups}}, 3},
    {"STANICA.DBF", false, false, {{11, Migration::Workstations}, {0, Migration::Workstations}}, 0},
    {"PRINTER.DBF", false, false, {{43, Migration::Printers}, {0, Migration::Printers}}, 0},
    {"RADN.DBF", false, false, {{117, Migration::Employees}, {122, Migration::EmployeesLog}}, 0},
};

bool nameMatches(const DispatchRow& row, std::string_view fileName) {
  std::string_view name(row.name);
  // With prefixOnly, only the first name.size() characters are compared. "KONTO2011.DBF" matches,
  // while "KONT.DBF" does not, because its first five characters are "KONT.".
  return row.prefixOnly ? fileName.substr(0, name.size()) == name : fileName == name;
}

}  // namespace

DispatchDecision dispatchFor(std::string_view fileName, int fieldCount) {
  for (const DispatchRow& row : kRows) {
    if (!nameMatches(row, fileName)) continue;
    DispatchDecision d;
    d.backupMemo = row.backupMemo;
    for (const Conversion& c : row.conversions)
      if (c.fieldCount != 0 && c.fieldCount == fieldCount) {
        d.verdict = Verdict::Convert;
        d.migration = c.migration;
        return d;
      }
    // Only AGRUPA.DBF has an articleGroupCount, so AGRUPA.DBF with 3 fields gives ArticleGroups,
    // and any other unlisted count of a matching name gives AlreadyMigrated.
    d.verdict = row.articleGroupCount != 0 && fieldCount == row.articleGroupCount ? Verdict::ArticleGroups
                                                                                  : Verdict::AlreadyMigrated;
    return d;
  }
  // No row matched, so the result is the defaults: NotAKind with backupMemo false.
  return DispatchDecision{};
}

std::string leftAloneLogText(Verdict verdict, std::string_view path) {
  std::string text = "Baza ";
  text += path;
  switch (verdict) {
    case Verdict::AlreadyMigrated:
      return text + " je vec prebana.";
    case Verdict::ArticleGroups:
      return text + " je baza grupa artikala, a ne osredn (preskoceno).";
    default:
      // Convert and NotAKind get no log line; the caller sees an empty string.
      return {};
  }
}

int progressPercent(int row, int startingRowCount) {
  // A zero or negative starting count returns 0 instead of dividing by zero.
  if (startingRowCount <= 0) return 0;
  // The same floating computation the progress value has always had, so a row
  // shows the very figure it showed before (29 of 100 gives 28).
  return static_cast<int>(std::floor(static_cast<double>(row) / startingRowCount * 100.0));
}

}  // namespace dorvest
