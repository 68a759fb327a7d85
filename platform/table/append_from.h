// Append by name: the engine's __DBAPP once both tables are open.
#pragma once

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

}  // namespace plat
