/*
 * Checks the printer and workstation corrections by applying their writes to a map of field texts
 * and comparing the outcome per field.
 */
#include "dorvest/core/printer_fix.h"

#include <gtest/gtest.h>

#include <map>

namespace dorvest {
namespace {

// The record after the writes: each field's last written text.
std::map<std::string, std::string> apply(const PrinterFields& in) {
  // TIP_KOD starts as the record held it, so a case with no TIP_KOD write still compares its old
  // value.
  std::map<std::string, std::string> out{{"TIP_KOD", in.tipKod}};
  // Later writes to a field replace earlier ones, as applying them in order would.
  for (const FieldWrite& w : printerCorrection(in)) out[w.field] = w.value.chr();
  return out;
}

// Rows cover case-sensitive printer codes ("h" and "e" change only VRSTA), DESK winning over LASER
// because it is tested second, a blank kind becoming L, and DOSPRINTER overriding everything.
TEST(PrinterCorrection, RulesByPrinterCodeAndName) {
  const struct {
    const char* stampac;
    const char* naziv;
    const char* tipKodBefore;
    const char* tipKod;  // after
    const char* kod38;   // "" when left as carried
    const char* kod39;
    bool codesCleared;
  } cases[] = {
      {"E", "Epson LQ", " ", "9", "", "", false},
      {"H", "Laserjet 4", " ", "L", kPclLandscape, kPclPortrait, false},
      {"H", "DeskJet 500", " ", "D", kPclLandscape, kPclPortrait, false},
      {"H", "laser desk combo", " ", "D", kPclLandscape, kPclPortrait, false},
      {"H", "HP 1100", " ", "L", kPclLandscape, kPclPortrait, false},
      {"H", "HP 1100", "X", "X", kPclLandscape, kPclPortrait, false},
      {"h", "Laserjet", " ", " ", "", "", false},
      {"e", "Epson", " ", " ", "", "", false},
      {"E", "DosPrinter", " ", "P", kDosLandscape, kDosPortrait, true},
      {"H", "laser DOSPRINTER", " ", "P", kDosLandscape, kDosPortrait, true},
      {"N", "xdosprinterx", "Q", "P", kDosLandscape, kDosPortrait, true},
      {"N", "Star", "Q", "Q", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stampac) + " / " + c.naziv);
    auto rec = apply({c.stampac, c.naziv, c.tipKodBefore});
    EXPECT_EQ(rec["VRSTA"], "L");
    EXPECT_EQ(rec["TIP_KOD"], c.tipKod);
    // count guards the lookup, since operator[] would add an empty entry and hide a missing write.
    EXPECT_EQ(rec.count("KOD38") ? rec["KOD38"] : "", c.kod38);
    EXPECT_EQ(rec.count("KOD39") ? rec["KOD39"] : "", c.kod39);
    for (const char* code : {"KOD10", "KOD11", "KOD15", "KOD23", "KOD24", "KOD25", "KOD26"}) {
      // The seven codes are written only by the DOSPRINTER rule, each to an empty text.
      EXPECT_EQ(rec.count(code), c.codesCleared ? 1u : 0u) << code;
      if (c.codesCleared) {
        EXPECT_EQ(rec[code], "");
      }
    }
  }
}

TEST(WorkstationCorrection, SixPortsSetToOne) {
  auto writes = workstationCorrection();
  ASSERT_EQ(writes.size(), 6u);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    // The writes come in order, PORT4 to PORT9.
    EXPECT_EQ(writes[i].field, "PORT" + std::to_string(i + 4));
    EXPECT_EQ(writes[i].value.num(), 1);
  }
}

}  // namespace
}  // namespace dorvest
