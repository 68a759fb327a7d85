// NAPRAVIKGRUPA: the partner-group table that the new partner layout refers to
// through its GRUPA field. It is made once, empty, beside a partner table just
// migrated from the plain layout; nothing is carried into it.
#include "dorvest/common/log.h"
#include "dorvest/common/open.h"
#include "dorvest/core/cp1250.h"
#include "dorvest/core/layouts.h"
#include "dorvest/core/path_split.h"
#include "dorvest/run/frame.h"
#include "dorvest/run/kinds.h"
#include "dorvest/run/staged_files.h"
#include "platform/base/error.h"
#include "platform/table/ntx_table_indexes.h"
#include "platform/table/table_names.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

void NAPRAVIKGRUPA(const std::string& path) {
  const std::string folder = noteTablePath(path);
  const std::string table = inFolder(folder, "KGRUPA.DBF");
  // An existing partner-group table holds the company's groups: never
  // replaced, not even when it is marked hidden or system.
  if (anyFileAt(table)) {
    plat::ui::MSGBOX("Baza\r\n" + table + "\r\n" + cp1250("već postoji!"), std::string());
    return;
  }
  plat::DBCLOSEALL();
  // Built under temporary names; the table takes its name last, so a
  // KGRUPA.DBF is never there without its memo file and index.
  StagedFiles memo, index, staged;
  const std::string newTable = staged.stage(table);
  memo.stage(plat::memoFileOf(table, "fpt"));
  const std::string indexName = plat::indexFileOf(inFolder(folder, "KGRUPA"));
  const std::string newIndex = index.stage(indexName);
  plat::DBCREATE(newTable, partnerGroupLayout());
  logLine("Radim novu " + table);
  plat::DBSELECTAREA("3");
  plat::DBCLOSEAREA();
  plat::DBSELECTAREA("3");
  if (!OTVORI(newTable)) plat::raise(plat::ErrorKind::IOError, "the new table is not there", "OTVORI", newTable);
  logLine("Radim index " + inFolder(folder, "KGRUPA.NTX"));
  plat::rebuildNtxIndexes(plat::currentTable(), {{newIndex, true, "BROJ", false, indexName}});
  plat::DBCLOSEAREA();
  memo.commit();
  index.commit();
  staged.commit();
}

}  // namespace dorvest
