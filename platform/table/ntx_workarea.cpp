// The index operations of the work areas, over the current area's table and
// index list (workareas.h).
#include <algorithm>

#include "platform/os/file.h"
#include "platform/table/ntx_index.h"
#include "platform/table/table_names.h"
#include "platform/table/workareas.h"

namespace plat {

namespace {

// An index of that file already open in the area is closed first, so the area
// never holds two handles on one file.
void closeSame(const std::string& path) {
  auto& list = currentIndexes();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::unique_ptr<OpenIndex>& i) { return sameIndexPath(i->path(), path); }),
             list.end());
}

}  // namespace

void DBSETINDEX(const std::string& file) {
  setNetErr(false);
  RecordSource& table = currentTable();
  std::string path = indexFileOf(file);
  closeSame(path);
  std::unique_ptr<NtxIndex> index;
  try {
    index = NtxIndex::open(path, table);
  } catch (const OsError& e) {
    if (!e.isSharingViolation()) throw;
    setNetErr(true);  // another process holds the index: the one soft failure
    return;
  }
  currentIndexes().push_back(std::move(index));
}

void ORDLISTREBUILD() {
  RecordSource& table = currentTable();
  for (auto& index : currentIndexes()) index->rebuild(table);
}

void DBCREATEINDEX(const std::string& file, const std::string& keyText, bool unique) {
  RecordSource& table = currentTable();
  std::string path = indexFileOf(file);
  closeSame(path);
  currentIndexes().push_back(NtxIndex::create(path, keyText, unique, table));
}

void ORDLISTCLEAR() {
  currentTable();
  rebuildStaleIndexes();  // writes since the open would otherwise never reach the files
  currentIndexes().clear();
}

}  // namespace plat
