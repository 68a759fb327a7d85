// The structure viewer's text: a table's fields written as the statements that
// would create the table again.
//
//   aDBF:= {}
//   AADD(aDbf, { "BROJ"          ,"C",5,0 })      one line per field
//   DBCREATE("baza", aDbf)
//
// Every line ends with CR LF, the last one too. A field line is
// `AADD(aDbf, { ` + quoted name + (14 - name length) blanks (none when that is
// zero or less) + `,"T",` + length + `,` + decimals + ` })`, the numbers in
// plain decimal digits. With DBF names of at most ten characters the comma
// before the type letter always stands in column 30, so the lines read as a
// column.
#pragma once

#include <string>

#include "platform/table/field.h"

namespace dorvest {

// The text for the fields in the order given; an empty layout (no table open)
// gives just the first and the last line.
std::string structureText(const plat::Layout& fields);

// One field's AADD line, without its CR LF.
std::string structureLine(const plat::FieldDesc& field);

}  // namespace dorvest
