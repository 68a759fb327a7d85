// The corrections the workstation and printer migrations apply to every record
// of the new table once the old records are carried. Pure functions: they see
// the few fields the rules read and return the writes to make, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/base/value.h"

namespace dorvest {

struct FieldWrite {
  std::string field;  // the new layout's field name
  plat::Value value;
};

// PORT4 .. PORT9 set to the number 1, whatever they held.
std::vector<FieldWrite> workstationCorrection();

// The printer fields the rules read, as the record holds them at that moment.
struct PrinterFields {
  std::string stampac;  // STAMPAC, C 1: the one-letter printer code, compared exactly
  std::string naziv;    // NAZIV, C 30: searched for LASER, DESK, DOSPRINTER in any letter case
  std::string tipKod;   // TIP_KOD, C 1: " " when blank
};

// The printer rules, in their order:
//   1. VRSTA "L".
//   2. STAMPAC "E": TIP_KOD "9".
//   3. STAMPAC "H": KOD38/KOD39 the PCL landscape/portrait codes; TIP_KOD "L"
//      for LASER in the name, then "D" for DESK; still blank: "L".
//   4. DOSPRINTER in the name: TIP_KOD "P", seven codes cleared, KOD38/KOD39
//      the ESC o L / ESC o P codes (overrides 2 and 3).
// Applying the writes in order gives the corrected record.
std::vector<FieldWrite> printerCorrection(const PrinterFields& record);

// The control codes the printer rules write: decimal byte codes, three digits
// each, blank-separated.
inline constexpr const char* kPclLandscape = "027 038 108 049 079";
inline constexpr const char* kPclPortrait = "027 038 108 048 079";
inline constexpr const char* kDosLandscape = "027 111 076";
inline constexpr const char* kDosPortrait = "027 111 080";

}  // namespace dorvest
