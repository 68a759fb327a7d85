// The layouts are written out field by field as the business software's new
// release defines them, so each table reads like the record it describes. Only
// the log-field tail is shared, and the printer's fifty alike control codes are
// generated rather than listed.
#include "dorvest/core/layouts.h"

#include <string>

namespace dorvest {
namespace {

using plat::FieldDesc;
using plat::Layout;

// Copies the plain layout and appends the five LG_ fields of logFieldTail, so each tailed layout
// is its plain layout plus five fields at the end. For example, 68 partner fields become 73.
Layout withTail(const Layout& plain) {
  Layout all = plain;
  all.insert(all.end(), logFieldTail().begin(), logFieldTail().end());
  return all;
}

// Seventeen fields; the static is built on the first call and lives for the rest of the program,
// so the returned reference stays valid.
const Layout& workstationFields() {
  static const Layout l = {
      {"BROJ", 'C', 3, 0},       {"ADRESA", 'C', 12, 0}, {"NAZIV", 'C', 30, 0},  {"NIVO", 'C', 2, 0},
      {"P_KORISNIK", 'C', 1, 0}, {"SAT", 'C', 1, 0},     {"E_BOJA", 'C', 1, 0},  {"PORT1", 'N', 3, 0},
      {"PORT2", 'N', 3, 0},      {"PORT3", 'N', 3, 0},   {"PRINTER", 'N', 1, 0}, {"PORT4", 'N', 3, 0},
      {"PORT5", 'N', 3, 0},      {"PORT6", 'N', 3, 0},   {"PORT7", 'N', 3, 0},   {"PORT8", 'N', 3, 0},
      {"PORT9", 'N', 3, 0},
  };
  return l;
}

// Built once by printerLayout's static. It gives 10 leading fields, 50 codes and 5 trailing
// fields, 65 in all.
Layout makePrinter() {
  Layout l = {
      {"BROJ", 'N', 3, 0},     {"NAZIV", 'C', 30, 0}, {"TIP_PAPIRA", 'C', 1, 0}, {"SIRINA", 'C', 2, 0},
      {"KVALITET", 'C', 1, 0}, {"DUZINA", 'N', 2, 0}, {"CRO_SLOVA", 'N', 2, 0},  {"TIP_SLOVA", 'C', 1, 0},
      {"STAMPAC", 'C', 1, 0},  {"PORT", 'N', 1, 0},
  };
  // The fifty control codes KOD01..KOD50 are alike but for KOD09, which holds
  // the longer initialisation string.
  for (int i = 1; i <= 50; ++i) {
    std::string name = "KOD";
    // The name takes two digits from i / 10 and i % 10, so 1 gives "KOD01" and 50 gives "KOD50";
    // this naming holds only for i below 100.
    name += static_cast<char>('0' + i / 10);
    name += static_cast<char>('0' + i % 10);
    // Worked length: the leading fields total 44 bytes, the codes 49 × 60 + 100 = 3040 and the
    // tail 54, so recordLength gives 3138 + 1 = 3139.
    l.push_back({name, 'C', i == 9 ? 100 : 60, 0});
  }
  // These five come after the codes, so the order here is the field order of the new printer
  // table.
  l.push_back({"VRSTA", 'C', 1, 0});
  l.push_back({"ADRESA", 'C', 50, 0});
  l.push_back({"TIP_KOD", 'C', 1, 0});
  l.push_back({"TIP_1", 'C', 1, 0});
  l.push_back({"TIP_2", 'C', 1, 0});
  return l;
}

// Sixty-eight fields, including the memo field OPIS. With the log tail there are 73, and 68 and 73
// are the already-migrated partner counts in the dispatch cases.
const Layout& plainPartnerFields() {
  static const Layout l = {
      {"BROJ", 'C', 5, 0},     {"NAZIV", 'C', 40, 0},    {"ADRESA", 'C', 40, 0},   {"GRAD", 'C', 40, 0},
      {"ZIRO", 'C', 40, 0},    {"TEL", 'C', 40, 0},      {"UGOVOR", 'C', 40, 0},   {"OSOBA", 'C', 40, 0},
      {"RABAT_A", 'N', 6, 2},  {"RABAT_M", 'N', 6, 2},   {"OPASKA", 'C', 40, 0},   {"FAX", 'C', 20, 0},
      {"ROK_PL", 'N', 3, 0},   {"BR_CIJENA", 'C', 1, 0}, {"BR_P_CIJ", 'N', 1, 0},  {"BR_P_RAB", 'N', 1, 0},
      {"BR_ST", 'N', 1, 0},    {"T_KAMATA", 'C', 1, 0},  {"S_KAMATA", 'N', 11, 4}, {"TIP", 'C', 1, 0},
      {"OZNAKA", 'C', 10, 0},  {"IZNOS_1", 'N', 12, 2},  {"IZNOS_2", 'N', 12, 2},  {"IZNOS_3", 'N', 12, 2},
      {"IZNOS_4", 'N', 12, 2}, {"KATALOG", 'C', 1, 0},   {"MAT_BR", 'C', 20, 0},   {"D_UPIS", 'C', 5, 0},
      {"D_PROM", 'C', 5, 0},   {"REGIJA", 'C', 20, 0},   {"OSOBA1", 'C', 40, 0},   {"OSOBA2", 'C', 40, 0},
      {"ETIKETA", 'C', 1, 0},  {"OPIS", 'M', 10, 0},     {"VIDLJIVO", 'C', 1, 0},  {"ZEMLJA", 'C', 20, 0},
      {"P_CJENIK", 'C', 1, 0}, {"B_CJENIK", 'C', 5, 0},  {"KOMERC", 'C', 30, 0},   {"POST_BR", 'C', 10, 0},
      {"E_MAIL", 'C', 30, 0},  {"INTERNET", 'C', 30, 0}, {"ZABRANA", 'C', 1, 0},   {"PLACANJE", 'C', 30, 0},
      {"POPUST", 'N', 6, 2},   {"RABAT_GR", 'C', 1, 0},  {"MAX_RABAT", 'N', 5, 2}, {"MAX_POPUST", 'N', 5, 2},
      {"TIP_1", 'C', 1, 0},    {"TIP_2", 'C', 1, 0},     {"O_PROM", 'C', 2, 0},    {"MP_CIJENA", 'C', 1, 0},
      {"NAZIV1", 'C', 40, 0},  {"GRUPA", 'C', 10, 0},    {"POR_BR", 'C', 13, 0},   {"VAN_BR", 'C', 20, 0},
      {"KVART", 'C', 20, 0},   {"DOSTAVA", 'C', 10, 0},  {"DUZINA", 'N', 10, 0},   {"ZIRO2", 'C', 40, 0},
      {"ZIRO3", 'C', 40, 0},   {"OSOBA3", 'C', 40, 0},   {"OSOBA4", 'C', 40, 0},   {"OSOBA5", 'C', 40, 0},
      {"IZNOS_5", 'N', 12, 2}, {"IZNOS_6", 'N', 12, 2},  {"MOB", 'C', 40, 0},      {"GR_RABAT", 'N', 3, 0},
  };
  return l;
}

// Twenty-seven fields with its own memo field OPIS. No tailed form is built for it.
const Layout& partnerGroupFields() {
  static const Layout l = {
      {"BROJ", 'C', 10, 0},      {"NAZIV", 'C', 40, 0},    {"P_UVJETI", 'C', 1, 0}, {"OPIS", 'M', 10, 0},
      {"OPASKA", 'C', 40, 0},    {"RABAT_A", 'N', 6, 2},   {"RABAT_M", 'N', 6, 2},  {"ROK_PL", 'N', 6, 3},
      {"BR_CIJENA", 'C', 1, 0},  {"BR_P_CIJ", 'N', 1, 0},  {"BR_P_RAB", 'N', 1, 0}, {"BR_ST", 'N', 1, 0},
      {"T_KAMATA", 'C', 1, 0},   {"S_KAMATA", 'N', 11, 4}, {"P_CJENIK", 'C', 1, 0}, {"B_CJENIK", 'C', 5, 0},
      {"ZABRANA", 'C', 1, 0},    {"POPUST", 'N', 6, 2},    {"RABAT_GR", 'C', 1, 0}, {"MAX_RABAT", 'N', 5, 2},
      {"MAX_POPUST", 'N', 5, 2}, {"MP_CIJENA", 'C', 1, 0}, {"GR_RABAT", 'N', 3, 0}, {"IZNOS_1", 'N', 12, 2},
      {"IZNOS_2", 'N', 12, 2},   {"TIP_1", 'C', 1, 0},     {"TIP_2", 'C', 1, 0},
  };
  return l;
}

// Twenty-six fields, the already-migrated JEDINICA.DBF count in the dispatch cases; with the tail
// there are 31.
const Layout& plainUnitsFields() {
  static const Layout l = {
      {"KLIJENT", 'C', 5, 0},  {"BROJ", 'C', 5, 0},    {"NAZIV", 'C', 40, 0},   {"ADRESA", 'C', 40, 0},
      {"GRAD", 'C', 40, 0},    {"TEL", 'C', 40, 0},    {"OSOBA", 'C', 40, 0},   {"DUZINA", 'N', 10, 2},
      {"NAZIV1", 'C', 40, 0},  {"FAX", 'C', 20, 0},    {"MOB", 'C', 40, 0},     {"KVART", 'C', 20, 0},
      {"DOSTAVA", 'C', 10, 0}, {"OSOBA1", 'C', 40, 0}, {"OSOBA2", 'C', 40, 0},  {"OSOBA3", 'C', 40, 0},
      {"OSOBA4", 'C', 40, 0},  {"OSOBA5", 'C', 40, 0}, {"OPASKA", 'C', 40, 0},  {"POST_BR", 'C', 10, 0},
      {"REGIJA", 'C', 20, 0},  {"ZEMLJA", 'C', 20, 0}, {"IZNOS_1", 'N', 12, 2}, {"IZNOS_2", 'N', 12, 2},
      {"TIP_1", 'C', 1, 0},    {"TIP_2", 'C', 1, 0},
  };
  return l;
}

// Forty-four fields: ten PKTO/VDOK pairs sit between PROTU_KTO and TIP_1. Forty-four is the
// already-migrated KONTO count in the dispatch cases.
const Layout& plainAccountsFields() {
  static const Layout l = {
      {"BROJ", 'C', 12, 0},     {"NAZIV", 'C', 40, 0},    {"K_TROSAK", 'C', 1, 0},
      {"K_KLIJENT", 'C', 1, 0}, {"K_PISI", 'C', 1, 0},    {"BR_VANJSKI", 'N', 3, 0},
      {"KNJIZI", 'C', 1, 0},    {"T_UNOS", 'C', 1, 0},    {"ZATVORI", 'C', 1, 0},
      {"PROTU_KTO", 'C', 1, 0}, {"PKTO_01", 'C', 12, 0},  {"VDOK_01", 'C', 2, 0},
      {"PKTO_02", 'C', 12, 0},  {"VDOK_02", 'C', 2, 0},   {"PKTO_03", 'C', 12, 0},
      {"VDOK_03", 'C', 2, 0},   {"PKTO_04", 'C', 12, 0},  {"VDOK_04", 'C', 2, 0},
      {"PKTO_05", 'C', 12, 0},  {"VDOK_05", 'C', 2, 0},   {"PKTO_06", 'C', 12, 0},
      {"VDOK_06", 'C', 2, 0},   {"PKTO_07", 'C', 12, 0},  {"VDOK_07", 'C', 2, 0},
      {"PKTO_08", 'C', 12, 0},  {"VDOK_08", 'C', 2, 0},   {"PKTO_09", 'C', 12, 0},
      {"VDOK_09", 'C', 2, 0},   {"PKTO_10", 'C', 12, 0},  {"VDOK_10", 'C', 2, 0},
      {"TIP_1", 'C', 1, 0},     {"TIP_2", 'C', 1, 0},     {"K_VEZA", 'C', 1, 0},
      {"K_UFAIFA", 'C', 1, 0},  {"SK_ZBROJ", 'C', 1, 0},  {"TIP_UGOVOR", 'C', 3, 0},
      {"T_KLIJENT", 'C', 1, 0}, {"KUP_DOB", 'C', 1, 0},   {"NAZIV1", 'C', 40, 0},
      {"P_VRSTA", 'C', 1, 0},   {"S_NAZIV1", 'C', 40, 0}, {"S_BROJ1", 'C', 12, 0},
      {"S_NAZIV2", 'C', 40, 0}, {"S_BROJ2", 'C', 12, 0},
  };
  return l;
}

// Twelve fields, the already-migrated AGRUPA.DBF count. Worked length: 127 bytes of fields, so
// recordLength gives 128.
const Layout& assetGroupsFields() {
  static const Layout l = {
      {"BROJ", 'C', 8, 0},     {"NAZIV", 'C', 30, 0},     {"STOPA", 'N', 6, 2},   {"TIP", 'C', 1, 0},
      {"KTO_INV", 'C', 20, 0}, {"KTO_AMORT", 'C', 20, 0}, {"DATUM_1", 'D', 8, 0}, {"DATUM_2", 'D', 8, 0},
      {"IZNOS_1", 'N', 12, 2}, {"IZNOS_2", 'N', 12, 2},   {"TIP_1", 'C', 1, 0},   {"TIP_2", 'C', 1, 0},
  };
  return l;
}

// One hundred thirty-three fields in the three numbered groups; with the log tail there are 138,
// the already-migrated RADN.DBF count.
const Layout& plainEmployeesFields() {
  static const Layout l = {
      // 1 .. 45
      {"BROJ", 'C', 6, 0},
      {"JEDINICA", 'C', 3, 0},
      {"IME", 'C', 35, 0},
      {"ADRESA", 'C', 35, 0},
      {"MZ", 'C', 25, 0},
      {"JMBG", 'C', 15, 0},
      {"R_KNJIG", 'C', 15, 0},
      {"R_MJESTO", 'C', 35, 0},
      {"B_STAZ", 'C', 1, 0},
      {"BR_BANKA", 'C', 5, 0},
      {"TIP_R", 'C', 1, 0},
      {"BR_R", 'C', 20, 0},
      {"K_PLACA", 'N', 12, 2},
      {"K_STIMUL", 'N', 12, 2},
      {"VRIJ_B", 'N', 12, 2},
      {"DAT_ZAP", 'D', 8, 0},
      {"M_STAZA", 'N', 3, 0},
      {"DAT_OTK", 'D', 8, 0},
      {"DAT_POP", 'D', 8, 0},
      {"SPREMA", 'C', 3, 0},
      {"OPCINA", 'C', 3, 0},
      {"OSOBNI", 'N', 5, 2},
      {"PORODICA", 'N', 2, 0},
      {"DJECA", 'N', 2, 0},
      {"INVALIDI", 'N', 2, 0},
      {"K_OSTALO", 'N', 5, 2},
      {"POSTOTAK", 'N', 5, 2},
      {"SEKTOR", 'C', 6, 0},
      {"TIP_PLACA", 'C', 1, 0},
      {"IME_OCA", 'C', 15, 0},
      {"KOEF_1", 'N', 12, 2},
      {"KOEF_2", 'N', 12, 2},
      {"KOEF_3", 'N', 12, 2},
      {"KOEF_4", 'N', 12, 2},
      {"P_BEN", 'N', 6, 2},
      {"P_POREZ", 'C', 1, 0},
      {"POREZ", 'C', 5, 0},
      {"TIP_1", 'C', 1, 0},
      {"TIP_2", 'C', 1, 0},
      {"IZNOS_1", 'N', 12, 2},
      {"IZNOS_2", 'N', 12, 2},
      {"SATNICA", 'N', 6, 2},
      {"G_SATNICA", 'C', 1, 0},
      {"PLACA_1", 'N', 12, 2},
      {"PLACA_2", 'N', 12, 2},
      // 46 .. 90
      {"PLACA_3", 'N', 12, 2},
      {"NETTO_1", 'N', 12, 2},
      {"NETTO_2", 'N', 12, 2},
      {"NETTO_3", 'N', 12, 2},
      {"OSNOVICA_1", 'N', 12, 2},
      {"OSNOVICA_2", 'N', 12, 2},
      {"OSNOVICA_3", 'N', 12, 2},
      {"VALUTA", 'C', 3, 0},
      {"T_OBRACUN", 'C', 1, 0},
      {"T_RADNIK", 'C', 1, 0},
      {"POR_BR", 'C', 12, 0},
      {"DATUM_1", 'D', 8, 0},
      {"DATUM_2", 'D', 8, 0},
      {"PLACA_4", 'N', 12, 2},
      {"PLACA_5", 'N', 12, 2},
      {"PLACA_6", 'N', 12, 2},
      {"NETTO_4", 'N', 12, 2},
      {"NETTO_5", 'N', 12, 2},
      {"NETTO_6", 'N', 12, 2},
      {"OSNOVICA_4", 'N', 12, 2},
      {"OSNOVICA_5", 'N', 12, 2},
      {"OSNOVICA_6", 'N', 12, 2},
      {"NIZ_1", 'C', 30, 0},
      {"NIZ_2", 'C', 30, 0},
      {"TIP_3", 'C', 1, 0},
      {"TIP_4", 'C', 1, 0},
      {"H_RADA", 'N', 6, 2},
      {"H_DVP", 'N', 6, 2},
      {"H_DVP1", 'N', 6, 2},
      {"H_NCDVP", 'N', 6, 2},
      {"H_GO", 'N', 6, 2},
      {"H_PLD", 'N', 6, 2},
      {"H_HV", 'N', 6, 2},
      {"H_NCR", 'N', 6, 2},
      {"H_NCDTO", 'N', 6, 2},
      {"H_PRR", 'N', 6, 2},
      {"H_DTO", 'N', 6, 2},
      {"H_DVR", 'N', 6, 2},
      {"H_2S", 'N', 6, 2},
      {"STIMUL", 'N', 12, 2},
      {"STIMUL1", 'N', 12, 2},
      {"BRUTTO1", 'N', 12, 2},
      {"BRUTTO2", 'N', 12, 2},
      {"BRUTTO3", 'N', 12, 2},
      {"H_2SDTO", 'N', 6, 2},
      // 91 .. 133
      {"H_2SDVP", 'N', 6, 2},
      {"H_SUB", 'N', 6, 2},
      {"H_NCSUB", 'N', 6, 2},
      {"H_2SSUB", 'N', 6, 2},
      {"Z_NETTO", 'N', 10, 2},
      {"H_NEOP", 'N', 6, 2},
      {"PREH_PL", 'N', 10, 2},
      {"PRIJ_PL", 'N', 10, 2},
      {"REGR_PL", 'N', 10, 2},
      {"H_NGO", 'N', 6, 2},
      {"H_BOLRO", 'N', 6, 2},
      {"H_BOLF1", 'N', 6, 2},
      {"BOL_RO", 'N', 12, 2},
      {"BOL_F1", 'N', 12, 2},
      {"BOL_F2", 'N', 12, 2},
      {"SATI_1", 'N', 6, 2},
      {"SATI_2", 'N', 6, 2},
      {"SATI_3", 'N', 6, 2},
      {"SATI_4", 'N', 6, 2},
      {"SATI_5", 'N', 6, 2},
      {"SATI_6", 'N', 6, 2},
      {"IZN_1", 'N', 12, 2},
      {"IZN_2", 'N', 12, 2},
      {"IZN_3", 'N', 12, 2},
      {"IZN_4", 'N', 12, 2},
      {"IZN_5", 'N', 12, 2},
      {"IZN_6", 'N', 12, 2},
      {"KOR_PP", 'N', 12, 2},
      {"KOR_PR", 'N', 12, 2},
      {"I_GO", 'N', 12, 2},
      {"PREHRANA", 'N', 10, 2},
      {"PRIJEVOZ", 'N', 10, 2},
      {"DOD_PRIJ", 'N', 10, 2},
      {"REGRES", 'N', 10, 2},
      {"DJECJI", 'N', 10, 2},
      {"OSTALO", 'N', 10, 2},
      {"GOTOVINA", 'N', 12, 2},
      {"AKONT", 'N', 12, 2},
      {"H_AKONT", 'N', 6, 2},
      {"P_AKONT", 'N', 12, 2},
      {"UL_OO", 'N', 12, 2},
      {"ISK_OO", 'N', 12, 2},
      {"OSN_UK", 'N', 12, 2},
  };
  return l;
}

}  // namespace

// The five log fields shared by every tailed layout. withTail copies them, so changing this list
// changes all four tailed layouts.
const Layout& logFieldTail() {
  static const Layout tail = {
      {"LG_DATUM", 'C', 6, 0},   {"LG_SAT", 'C', 6, 0},   {"LG_STANICA", 'C', 3, 0},
      {"LG_KORISNI", 'C', 3, 0}, {"LG_POSAO", 'C', 1, 0},
  };
  return tail;
}

// Returns the same static object workstationFields holds, with no copy.
const Layout& workstationLayout() { return workstationFields(); }

// The layout is generated once, on the first call, and reused afterwards.
const Layout& printerLayout() {
  static const Layout l = makePrinter();
  return l;
}

const Layout& partnerLayout(bool withLogTail) {
  // The tailed static is built on the first call even when withLogTail is false, because a local
  // static is initialised when control first passes it.
  static const Layout tailed = withTail(plainPartnerFields());
  // Both branches return references to statics, so callers may keep them for the whole run.
  return withLogTail ? tailed : plainPartnerFields();
}

const Layout& partnerGroupLayout() { return partnerGroupFields(); }

const Layout& unitsLayout(bool withLogTail) {
  // Same pattern as partnerLayout: one tailed copy, built once, or the plain list itself.
  static const Layout tailed = withTail(plainUnitsFields());
  return withLogTail ? tailed : plainUnitsFields();
}

const Layout& accountsLayout(bool withLogTail) {
  // Same pattern: one tailed accounts copy built on the first call, or the plain list.
  static const Layout tailed = withTail(plainAccountsFields());
  return withLogTail ? tailed : plainAccountsFields();
}

const Layout& assetGroupsLayout() { return assetGroupsFields(); }

const Layout& employeesLayout(bool withLogTail) {
  // Same pattern for employees: 133 plain fields or 138 with the tail.
  static const Layout tailed = withTail(plainEmployeesFields());
  return withLogTail ? tailed : plainEmployeesFields();
}

// Starts at 1 for the dBASE record's deletion-flag byte and then adds each field's length, so the
// decimals count plays no part.
int recordLength(const Layout& layout) {
  int length = 1;
  for (const FieldDesc& f : layout) length += f.len;
  return length;
}

// One 32-byte header, 32 bytes per field descriptor and 2 more bytes. Twelve fields give 32 + 384
// + 2 = 418.
int headerLength(const Layout& layout) { return 32 + 32 * static_cast<int>(layout.size()) + 2; }

// True as soon as any field has type 'M'. Among the layouts here, the partner and partner-group
// layouts have one.
bool hasMemoField(const Layout& layout) {
  for (const FieldDesc& f : layout)
    if (f.type == 'M') return true;
  return false;
}

}  // namespace dorvest
