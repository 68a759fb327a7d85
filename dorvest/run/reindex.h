// The index rebuild: every NTX file of one DBF table rebuilt from the key
// expression stored in it, all of them in one pass over the table.
//
// REINDEKSIRAJ(path, choice):
//   1. trim the path; log "Reindeksiram " + path (always, before any test);
//   2. return unless the last three characters upper-case to "DBF";
//   3. find the index files (index_discovery.h); none: done;
//   4. the first index's turn begins: log "Indeks (" + choice + "):" + folder
//      + name; set "LABEL2" of "Form" to "Indeks:" + folder + name; select
//      area "1"; pump pending messages;
//   5. choice "437": process code page "EN" and open the table with no code
//      page of its own; any other choice: "HR852", opened with "HR852"
//      (exclusive, read-write, default driver, area reused);
//   6. rebuild every index file in list order (platform/table/
//      ntx_table_indexes.h), each later one's turn beginning with the same
//      log line, label, selection and pump as the first's;
//   7. select area "1" and close it.
// The rebuild never creates or deletes an index file.
//
// Failures are the engine's: a table held by another process fails its open
// softly, and the empty area is a runtime error (NoTable) that ends the
// program through the error handler; an index file held elsewhere is passed
// over; a damaged header or a key expression that fails is a runtime error
// at that index's turn, the indexes before it rebuilt.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dorvest/run/index_discovery.h"

namespace dorvest {

void REINDEKSIRAJ(const std::string& path, const std::string& choice);

// What the rebuild reaches outside the table engine, so that tests can run it
// without the window: the log line, the step label and the message pump.
struct ReindexHooks {
  std::function<void(const std::string&)> log;
  std::function<void(const std::string&)> setStepLabel;
  std::function<void()> pumpMessages;
  std::function<IndexFiles(const std::string&)> discover;
};

void reindexWith(const std::string& path, const std::string& choice, const ReindexHooks& hooks);

}  // namespace dorvest
