// The table engine's public operations, in the runtime's own names.
//
// The engine keeps a set of work areas selected by name ("1", "2", "3", "100";
// any other name is an area too, and the engine takes free areas of its own
// for __DBAPP). Every operation works on the current area. A table operation
// on an area that holds no table raises NoTable, except where noted.
//
// Errors are RuntimeErrors (platform/base/error.h). The one soft failure is a
// sharing violation when a table, its memo file or an index file is opened:
// NETERR() is then true and nothing is opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/value.h"
#include "platform/table/field.h"
#include "platform/table/record_source.h"

namespace plat {

// ---- work areas
void DBSELECTAREA(const std::string& name);
const std::string& currentAreaName();
void DBCLOSEAREA();          // nothing happens on an empty area
void DBCLOSEALL();           // every area closed; area "1" is current afterwards
bool USED();                 // the current area holds a table

// Opens a table in the current area (newArea is accepted for the runtime's
// signature; the current area is always reused: what it holds is closed
// first). driver "" is the default DBF driver; alias "" derives it from the
// file name. shared=false opens exclusively. codePage "" takes the process
// code page. The file name gets ".dbf" when it has no extension. The memo file
// (.dbt for version 0x83, .fpt for 0xF5) is opened with the table, in the
// same mode, under the table's base name.
void DBUSEAREA(bool newArea, const std::string& driver, const std::string& file,
               const std::string& alias, bool shared, bool readOnly, const std::string& codePage);
bool NETERR();               // cleared by every DBUSEAREA and DBSETINDEX

// ---- structure
// Creates (replacing any file of that name) a version 0x03 table, or 0xF5 with
// an FPT memo file when the layout has an M field; the table is closed again.
void DBCREATE(const std::string& file, const Layout& fields);
Layout DBSTRUCT();           // empty when the current area holds no table
int FCOUNT();
std::string FIELDNAME(int pos);              // 1-based; "" when out of range
int FIELDPOS(const std::string& name);       // 1-based; 0 when none; case ignored

// ---- records
Value FIELDGET(int pos);
void FIELDPUT(int pos, const Value& value);  // TypeMismatch / DataWidth on misfit
void DBGOTOP();
void DBGOTO(std::uint32_t recNo);
void DBSKIP(long count = 1);
bool DBEOF();
bool DBBOF();
std::uint32_t RECNO();
std::uint32_t RECCOUNT();    // LASTREC(): records in the file, deleted ones included
bool DELETED();
void DBAPPEND();             // a blank record, made current
void DBDELETE();

// SET DELETED on/off (settings.h has the same switch under its own name).
void SET_DELETED(bool on);

// Appends every live record of `file` to the current area's table, in record
// order, storing each source field into the target field of the same name
// (case ignored). The source is opened shared and read-only under the process
// code page in a free area of the engine's own, without index, and closed.
void __DBAPP(const std::string& file);

// Removes the records marked deleted and rebuilds the open indexes. Without a
// deleted record nothing is written: the table keeps its bytes and its time,
// and the indexes are rebuilt only when the table was written since they
// were opened. Otherwise the packed table and each rebuilt index replace the
// old files whole (dbf.h, ntx_index.h).
void __DBPACK();

// The positional carry of one record: what reading the record image of
// `sourceArea`'s current record (FIELDGET of each field 1..FCOUNT() there),
// DBAPPEND on the current area and FIELDPUT of value i into field i do, with
// the same conversions, errors and order (memo texts read before the record
// is appended; fields written in order, the ones before a failing field stay
// written; a source field beyond the target's last raises FIELDPUT's error for
// its position), and the same bytes; but without making a value per field
// where the stored bytes can be carried (append_from.h). The new record is
// current afterwards.
void appendRecordByPosition(const std::string& sourceArea);

// The same carry with field i of the source (1-based) going into field
// targets[i-1] of the new record, 0 for a field that is neither read nor
// carried; fields are read, then written, in source field order. What reading
// the values of the mapped fields, DBAPPEND and FIELDPUT(targets[i-1], value i)
// do: the per-field carry by name, with the positions found once.
void appendRecordMapped(const std::string& sourceArea, const std::vector<int>& targets);

// ---- indexes (NTX)
// Opens an NTX index on the current table: reads the header, compiles the key
// expression and evaluates it once. A sharing violation sets NETERR, opens nothing.
void DBSETINDEX(const std::string& file);
void ORDLISTREBUILD();       // rebuilds every open index of the current area
// Creates an NTX index ("file" gets ".ntx" when it has no extension) over every
// record of the current table and leaves it open.
void DBCREATEINDEX(const std::string& file, const std::string& keyText, bool unique = false);
void ORDLISTCLEAR();         // closes the current area's indexes

// ---- engine internals shared with the index layer
// The current area's table as a record source (NoTable when empty), and the
// list of indexes the area owns.
RecordSource& currentTable();
std::vector<std::unique_ptr<OpenIndex>>& currentIndexes();
// Clears / sets NETERR: the index layer's DBSETINDEX reports its own sharing violations.
void setNetErr(bool on);
// Rebuilds the current area's open indexes if the table was written since they
// were opened (the engine does not update them record by record). DBCLOSEAREA
// does this itself; ORDLISTCLEAR calls it before it closes the indexes.
void rebuildStaleIndexes();

}  // namespace plat
