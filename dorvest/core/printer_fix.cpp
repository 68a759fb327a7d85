#include "dorvest/core/printer_fix.h"

#include "dorvest/core/path_split.h"

namespace dorvest {
namespace {

// The searched words are plain ASCII, so upper-casing a..z finds them exactly
// as any code page's upper-casing would: no code page maps another byte onto
// an ASCII letter.
bool nameHolds(const std::string& naziv, const char* word) {
  return upperAsciiLetters(naziv).find(word) != std::string::npos;
}

}  // namespace

std::vector<FieldWrite> workstationCorrection() {
  std::vector<FieldWrite> writes;
  for (const char* port : {"PORT4", "PORT5", "PORT6", "PORT7", "PORT8", "PORT9"})
    writes.push_back({port, plat::Value::num(1)});
  return writes;
}

std::vector<FieldWrite> printerCorrection(const PrinterFields& record) {
  std::vector<FieldWrite> writes;
  auto text = [&writes](const char* field, std::string value) {
    writes.push_back({field, plat::Value::chr(std::move(value))});
  };
  std::string tipKod = record.tipKod;
  auto setTipKod = [&](const char* value) {
    tipKod = value;
    text("TIP_KOD", value);
  };

  text("VRSTA", "L");
  if (record.stampac == "E") setTipKod("9");
  if (record.stampac == "H") {
    text("KOD38", kPclLandscape);
    text("KOD39", kPclPortrait);
    if (nameHolds(record.naziv, "LASER")) setTipKod("L");
    if (nameHolds(record.naziv, "DESK")) setTipKod("D");
    // A blank kind would ask whether the printer is a laser or a deskjet; the
    // first answer, laser, is taken so that an unattended run never waits.
    if (tipKod.find_first_not_of(' ') == std::string::npos) setTipKod("L");
  }
  if (nameHolds(record.naziv, "DOSPRINTER")) {
    setTipKod("P");
    for (const char* code : {"KOD10", "KOD11", "KOD15", "KOD23", "KOD24", "KOD25", "KOD26"}) text(code, "");
    text("KOD38", kDosLandscape);
    text("KOD39", kDosPortrait);
  }
  return writes;
}

}  // namespace dorvest
