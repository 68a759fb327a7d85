// The work areas: named slots that each hold at most one open table with its
// indexes, and the current-area operations of workareas.h over them.
//
// Navigation follows record order (the engine does not navigate by index) and,
// when deleted records are hidden, steps over them. A table written while
// indexes are open has those indexes rebuilt before they are closed, since the
// engine does not update index pages record by record.
#include "platform/table/workareas.h"

#include <algorithm>
#include <exception>
#include <map>

#include "platform/base/error.h"
#include "platform/table/append_from.h"
#include "platform/table/codepage.h"
#include "platform/table/dbf.h"
#include "platform/table/settings.h"
#include "platform/table/table_names.h"

namespace plat {

namespace {

struct Area {
  std::unique_ptr<DbfTable> table;
  std::vector<std::unique_ptr<OpenIndex>> indexes;
  bool bof = false;
  bool indexesStale = false;
};

struct Engine {
  Engine() : current(&areas["1"]), previous(current) {}
  std::vector<std::string> carryTexts;  // the record carry's memo texts, kept across records
  std::vector<int> identityTargets;     // 1, 2, 3, ...: the positional carry's field targets
  std::map<std::string, Area> areas;  // map nodes stay put: `current` stays valid
  std::string currentName = "1";
  Area* current;
  // The area selected before the current one: a loop that carries records
  // between two areas selects each of them once per record.
  std::string previousName = "1";
  Area* previous;
  bool netErr = false;
};

// The engine is made on first use. Every field read and write goes through
// engine(), so its fast path is kept to one load and test: the making, with
// its guard, lies in a function of its own.
[[gnu::noinline]] Engine& makeEngine() {
  static Engine e;
  return e;
}

Engine* theEngine = nullptr;

inline Engine& engine() {
  if (theEngine == nullptr) [[unlikely]]
    theEngine = &makeEngine();
  return *theEngine;
}

inline Area& area() { return *engine().current; }

[[noreturn]] void noTable(const char* operation) {
  raise(ErrorKind::NoTable, "work area " + engine().currentName + " holds no table", operation);
}

inline DbfTable& table(const char* operation) {
  Area& a = area();
  if (!a.table) noTable(operation);
  return *a.table;
}

// A name already in the form areaKey gives: no blank at either end, no small letter.
bool isAreaKey(const std::string& name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

std::string areaKey(const std::string& name) {
  std::size_t b = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
  std::string key = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return key;
}

bool hidden(DbfTable& t) { return deletedHidden() && t.isDeleted(); }

// The first record at or after r that navigation shows; recCount()+1 when none.
std::uint32_t visibleFrom(DbfTable& t, std::uint32_t r) {
  for (; r <= t.recCount(); ++r) {
    t.goTo(r);
    if (!hidden(t)) return r;
  }
  return t.recCount() + 1;
}

// The last record at or before r that navigation shows; 0 when none.
std::uint32_t visibleBefore(DbfTable& t, std::uint32_t r) {
  for (; r >= 1; --r) {
    t.goTo(r);
    if (!hidden(t)) return r;
  }
  return 0;
}

void goTop(Area& a) {
  DbfTable& t = *a.table;
  std::uint32_t r = visibleFrom(t, 1);
  t.goTo(r);
  a.bof = r > t.recCount();
}

void wrote(Area& a) {
  if (!a.indexes.empty()) a.indexesStale = true;
}

void rebuildIfStale(Area& a) {
  if (!a.indexesStale || !a.table) return;
  a.indexesStale = false;
  for (auto& index : a.indexes) index->rebuild(*a.table);
}

void closeArea(Area& a) {
  std::exception_ptr first;
  try {
    rebuildIfStale(a);
  } catch (...) {
    first = std::current_exception();
  }
  a.indexes.clear();
  std::unique_ptr<DbfTable> t = std::move(a.table);
  a.bof = false;
  a.indexesStale = false;
  if (t) {
    try {
      t->close();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace

// ---- work areas

void DBSELECTAREA(const std::string& name) {
  Engine& e = engine();
  if (isAreaKey(name)) {
    if (name == e.currentName) return;
    if (name == e.previousName) {
      std::swap(e.current, e.previous);
      std::swap(e.currentName, e.previousName);
      return;
    }
  }
  std::string key = areaKey(name);
  if (key.empty()) raise(ErrorKind::InvalidArgument, "empty work area name", "DBSELECTAREA");
  if (key == e.currentName) return;
  e.previousName = std::move(e.currentName);
  e.previous = e.current;
  e.currentName = std::move(key);
  e.current = &e.areas[e.currentName];
}

const std::string& currentAreaName() { return engine().currentName; }

void DBCLOSEAREA() { closeArea(area()); }

void DBCLOSEALL() {
  Engine& e = engine();
  std::exception_ptr first;
  for (auto& [name, a] : e.areas) {
    try {
      closeArea(a);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  DBSELECTAREA("1");
  if (first) std::rethrow_exception(first);
}

bool USED() { return area().table != nullptr; }

void DBUSEAREA(bool newArea, const std::string& driver, const std::string& file, const std::string& alias,
               bool shared, bool readOnly, const std::string& codePage) {
  Engine& e = engine();
  e.netErr = false;
  closeArea(area());
  std::string d = areaKey(driver);
  if (!d.empty() && d != "DBF")
    raise(ErrorKind::Unsupported, "unknown table driver \"" + driver + "\"", "DBUSEAREA", file);
  DbfOpenOptions options;
  options.shared = shared;
  options.readOnly = readOnly;
  options.codePage = codePage.empty() ? processCodePage() : codePageFromName(codePage);
  options.alias = alias;
  std::string path = tableFileOf(file);
  try {
    area().table = DbfTable::open(path, options);
  } catch (const OsError& err) {
    if (!err.isSharingViolation()) throw;
    e.netErr = true;  // the one soft failure: the table or its memo file is held elsewhere
    return;
  }
  goTop(area());
}

bool NETERR() { return engine().netErr; }
void setNetErr(bool on) { engine().netErr = on; }

// ---- structure

void DBCREATE(const std::string& file, const Layout& fields) { DbfTable::create(tableFileOf(file), fields); }

Layout DBSTRUCT() {
  Layout out;
  if (!area().table) return out;
  for (const DbfField& f : area().table->layout().fields) out.push_back(f.desc);
  return out;
}

int FCOUNT() { return static_cast<int>(table("FCOUNT").fieldCount()); }

std::string FIELDNAME(int pos) {
  DbfTable& t = table("FIELDNAME");
  if (pos < 1 || static_cast<std::size_t>(pos) > t.fieldCount()) return {};
  return t.field(static_cast<std::size_t>(pos - 1)).name;
}

int FIELDPOS(const std::string& name) { return table("FIELDPOS").fieldIndex(name) + 1; }

// ---- records

namespace {
[[noreturn]] void badPosition(DbfTable& t, int pos, const char* operation) {
  raise(ErrorKind::InvalidArgument,
        "field position " + std::to_string(pos) + " outside 1.." + std::to_string(t.fieldCount()), operation, t.path());
}
inline std::size_t fieldIndexOf(DbfTable& t, int pos, const char* operation) {
  if (pos < 1 || static_cast<std::size_t>(pos) > t.fieldCount()) badPosition(t, pos, operation);
  return static_cast<std::size_t>(pos - 1);
}
}  // namespace

Value FIELDGET(int pos) {
  DbfTable& t = table("FIELDGET");
  return t.fieldValue(fieldIndexOf(t, pos, "FIELDGET"));
}

void FIELDPUT(int pos, const Value& value) {
  DbfTable& t = table("FIELDPUT");
  t.putValue(fieldIndexOf(t, pos, "FIELDPUT"), value);
  wrote(area());
}

void DBGOTOP() {
  table("DBGOTOP");
  goTop(area());
}

void DBGOTO(std::uint32_t recNo) {
  DbfTable& t = table("DBGOTO");
  t.goTo(recNo);
  area().bof = t.recCount() == 0;
}

void DBSKIP(long count) {
  DbfTable& t = table("DBSKIP");
  Area& a = area();
  if (count == 0) return;
  a.bof = false;
  for (; count > 0; --count) {
    if (t.atEnd()) return;
    t.goTo(visibleFrom(t, t.recNo() + 1));
  }
  for (; count < 0; ++count) {
    std::uint32_t r = visibleBefore(t, t.recNo() - 1);
    if (r == 0) {
      goTop(a);
      a.bof = true;
      return;
    }
    t.goTo(r);
  }
}

bool DBEOF() { return table("DBEOF").atEnd(); }
bool DBBOF() {
  table("DBBOF");
  return area().bof;
}

std::uint32_t RECNO() { return table("RECNO").recNo(); }
std::uint32_t RECCOUNT() { return table("RECCOUNT").recCount(); }
bool DELETED() { return table("DELETED").isDeleted(); }

void DBAPPEND() {
  table("DBAPPEND").appendBlank();
  area().bof = false;
  wrote(area());
}

void DBDELETE() {
  table("DBDELETE").setDeleted(true);
  wrote(area());
}

void SET_DELETED(bool on) { setDeletedHidden(on); }

void __DBAPP(const std::string& file) {
  DbfTable& target = table("__DBAPP");
  // The source in an area of the engine's own: shared, read-only, no index,
  // under the process code page.
  DbfOpenOptions options;
  options.shared = true;
  options.readOnly = true;
  options.codePage = processCodePage();
  std::unique_ptr<DbfTable> source = DbfTable::open(tableFileOf(file), options);
  wrote(area());
  appendFrom(target, *source);
  source->close();
}

namespace {

DbfTable& carrySource(Engine& e, const std::string& sourceArea, DbfTable& target) {
  std::string key = areaKey(sourceArea);
  auto it = e.areas.find(key);
  if (it == e.areas.end() || !it->second.table)
    raise(ErrorKind::NoTable, "work area " + key + " holds no table", "FCOUNT");
  if (it->second.table.get() == &target)
    raise(ErrorKind::InvalidArgument, "a record cannot be carried into its own table", "DBAPPEND", target.path());
  return *it->second.table;
}

void carryRecord(DbfTable& target, DbfTable& source, const FieldTargets& targets) {
  Engine& e = engine();
  readMemoTexts(source, targets, e.carryTexts);
  DBAPPEND();  // marks the area's indexes stale, for the field writes too
  std::size_t done = putFieldsMapped(target, source, e.carryTexts, targets);
  if (done < std::min(source.fieldCount(), targets.size())) badPosition(target, targets[done], "FIELDPUT");
}

}  // namespace

void appendRecordByPosition(const std::string& sourceArea) {
  Engine& e = engine();
  DbfTable& target = table("DBAPPEND");
  DbfTable& source = carrySource(e, sourceArea, target);
  // Field i into field i: positions beyond the target's last raise at the first of them.
  FieldTargets& identity = e.identityTargets;
  while (identity.size() < source.fieldCount()) identity.push_back(static_cast<int>(identity.size()) + 1);
  carryRecord(target, source, identity);
}

void appendRecordMapped(const std::string& sourceArea, const std::vector<int>& targets) {
  Engine& e = engine();
  DbfTable& target = table("DBAPPEND");
  carryRecord(target, carrySource(e, sourceArea, target), targets);
}

void __DBPACK() {
  DbfTable& t = table("__DBPACK");
  Area& a = area();
  // A pack that removed nothing wrote nothing, and leaves the indexes alone
  // unless the table was written since they were opened.
  if (t.pack()) wrote(a);
  rebuildIfStale(a);
  goTop(a);
}

// ---- engine internals shared with the index layer


RecordSource& currentTable() { return table("index"); }

std::vector<std::unique_ptr<OpenIndex>>& currentIndexes() { return area().indexes; }

void rebuildStaleIndexes() { rebuildIfStale(area()); }

}  // namespace plat
