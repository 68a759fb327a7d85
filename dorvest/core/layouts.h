// The new record layouts the migrations create, one table of field
// descriptors per kind of table.
//
// A layout is data: an ordered list of {name, type, length, decimals}. The
// order is the field order of the created table. A layout "with the log-field
// tail" is always the plain layout followed by the five audit fields, so the
// tail is kept once and appended, never written out again per kind.
//
// Sizes of the created DBF file follow from a layout alone:
//   record length = 1 (deletion flag) + sum of the field lengths
//   header length = 32 + 32 * field count + 2 (the 32-byte file header, one
//                   32-byte descriptor per field, then the bytes 0x0D 0x00)
#pragma once

#include "platform/table/field.h"

namespace dorvest {

// LG_DATUM C 6, LG_SAT C 6, LG_STANICA C 3, LG_KORISNI C 3, LG_POSAO C 1.
const plat::Layout& logFieldTail();

const plat::Layout& workstationLayout();                // STANICA.DBF, 17 fields
const plat::Layout& printerLayout();                    // PRINTER.DBF, 65 fields
const plat::Layout& partnerLayout(bool withLogTail);    // KD.DBF, 68 / 73
const plat::Layout& partnerGroupLayout();               // KGRUPA.DBF, 27 fields
const plat::Layout& unitsLayout(bool withLogTail);      // JEDINICA.DBF, 26 / 31
const plat::Layout& accountsLayout(bool withLogTail);   // KONTO*.DBF, 44 / 49
const plat::Layout& assetGroupsLayout();                // AGRUPA.DBF, 12 fields
const plat::Layout& employeesLayout(bool withLogTail);  // RADN.DBF, 133 / 138

int recordLength(const plat::Layout& layout);
int headerLength(const plat::Layout& layout);
bool hasMemoField(const plat::Layout& layout);

}  // namespace dorvest
