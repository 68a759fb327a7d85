#include "dorvest/run/reindex.h"

#include "dorvest/common/log.h"
#include "platform/table/codepage.h"
#include "platform/table/ntx_table_indexes.h"
#include "platform/table/table_names.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

namespace {

std::string allTrim(const std::string& s) {
  std::size_t begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  std::size_t end = s.find_last_not_of(' ');
  return s.substr(begin, end - begin + 1);
}

bool namesADbf(const std::string& path) {
  return path.size() >= 3 && plat::UPPER(path.substr(path.size() - 3)) == "DBF";
}

std::vector<std::string> indexPathsOf(const IndexFiles& found) {
  std::vector<std::string> paths;
  for (const std::string& name : found.names) paths.push_back(found.folder + name);
  return paths;
}

}  // namespace

void reindexWith(const std::string& rawPath, const std::string& choice, const ReindexHooks& hooks) {
  const std::string path = allTrim(rawPath);
  hooks.log("Reindeksiram " + path);
  if (!namesADbf(path)) return;

  const std::vector<std::string> indexPaths = indexPathsOf(hooks.discover(path));
  if (indexPaths.empty()) return;
  // Each index's turn begins with its log line and step label.
  auto announce = [&](std::size_t i) {
    hooks.log("Indeks (" + choice + "):" + indexPaths[i]);
    hooks.setStepLabel("Indeks:" + indexPaths[i]);
    plat::DBSELECTAREA("1");
    hooks.pumpMessages();
  };
  announce(0);
  // The table's code page is the process code page in both branches, so no
  // text is translated while keys are built.
  if (choice == "437") {
    plat::SETCODEPAGE("EN");
    plat::DBUSEAREA(false, "", path, "", false, false, "");
  } else {
    plat::SETCODEPAGE("HR852");
    plat::DBUSEAREA(false, "", path, "", false, false, "HR852");
  }
  // A table another process holds opened nothing: the NoTable error of the
  // first index's open, as when each index opened it.
  plat::RecordSource& table = plat::currentTable();
  std::vector<plat::NtxIndexJob> jobs;
  for (const std::string& indexPath : indexPaths) {
    plat::NtxIndexJob rebuild;
    rebuild.path = plat::indexFileOf(indexPath);  // as DBSETINDEX names it
    jobs.push_back(rebuild);
  }
  // All of them in one pass over the table (ntx_table_indexes.h).
  plat::rebuildNtxIndexes(table, jobs, [&](std::size_t i) {
    if (i > 0) announce(i);
  });
  plat::DBSELECTAREA("1");
  plat::DBCLOSEAREA();
}

void REINDEKSIRAJ(const std::string& path, const std::string& choice) {
  ReindexHooks hooks;
  hooks.log = [](const std::string& text) { logLine(text); };
  hooks.setStepLabel = [](const std::string& text) {
    plat::ui::SETPROPERTY("Form", "LABEL2", "value", plat::Value::chr(text));
  };
  hooks.pumpMessages = [] { plat::ui::PROCESSMESSAGES(); };
  hooks.discover = [](const std::string& p) { return discoverIndexFiles(p); };
  reindexWith(path, choice, hooks);
}

}  // namespace dorvest
