// Carrying records between two open tables: by name (the engine's __DBAPP)
// and by position (what a record image read from one table and written into
// a new record of another does, field i into field i).
//
// Both convert each field as a field read and a field write would (FIELDGET,
// FIELDPUT), and both copy the stored bytes instead where that gives the same
// bytes: a character field into a character field (cut or blank-padded), a
// number into a number field of the same length and decimals when its bytes
// are what a field write of its value stores (numfmt.h), a memo text into a
// memo field (read into a buffer kept across records, appended to the target's
// memo file). No value is made for those fields, so a record costs no
// allocation.
#pragma once

#include <string>
#include <vector>

#include "platform/table/dbf.h"

namespace plat {

// Appends every record of `source` that is not marked deleted, in record
// order, to `target`: each source field goes into the target field of the same
// name (case ignored), stored as a field write stores it; target fields without
// a source namesake stay blank, source fields without a target namesake are
// dropped. Each record is converted completely before it is appended, so a
// value that does not fit raises (naming the source record and the field) and
// leaves no partly written record behind; the records before it stay appended.
void appendFrom(DbfTable& target, DbfTable& source);

// Where each source field goes: targets[i] is the 1-based position in the
// target of source field i, 0 for a field that is not carried.
using FieldTargets = std::vector<int>;

// The memo texts of the source's current record for the memo fields that are
// carried, each into texts[field] (the other entries are left as they are,
// and never read): what reading the values to carry takes from the memo file,
// before anything is written. A damaged memo reference raises here.
void readMemoTexts(DbfTable& source, const FieldTargets& targets, std::vector<std::string>& texts);

// The carried fields of the source's current record stored into their target
// fields of the target's current record (the two are different tables), as
// writing the read values field by field does: in source field order, each as
// the field write of the source field's value stores it, and on an error the
// fields before the failing one stay written. `texts` are the record's memo
// texts from readMemoTexts. Returns the number of source fields handled: all
// of them, or the index of the first whose target position lies beyond the
// target's fields (nothing is written for it; the caller raises).
std::size_t putFieldsMapped(DbfTable& target, DbfTable& source, const std::vector<std::string>& texts,
                            const FieldTargets& targets);

}  // namespace plat
