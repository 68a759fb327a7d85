#include "dorvest/tools/check.h"

#include <string>

#include "dorvest/common/busy_state.h"
#include "dorvest/common/log.h"
#include "dorvest/common/msgt.h"
#include "dorvest/core/module_state.h"
#include "dorvest/run/index_discovery.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

namespace ui = plat::ui;

namespace {

constexpr const char* kForm = "Form";
constexpr const char* kGrid = "grid_1";
constexpr const char* kCheckArea = "1";

int rowCount() { return static_cast<int>(ui::GETPROPERTY(kForm, kGrid, "itemcount").num()); }

std::string tablePath(int row) {
  const plat::Value item = ui::GETPROPERTY(kForm, kGrid, "item", plat::Value::num(row));
  if (!item.isArray() || item.array().size() < 2 || !item.array()[1].isChr()) return {};
  return item.array()[1].chr();
}

bool endsInDbf(const std::string& path) {
  if (path.size() < 3) return false;
  std::string tail = path.substr(path.size() - 3);
  for (char& c : tail)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return tail == "DBF";
}

void setText(const char* control, const std::string& text) {
  ui::SETPROPERTY(kForm, control, "value", plat::Value::chr(text));
}

void checkRow(int row, int rowsAtStart) {
  const std::string path = tablePath(row);
  logLine("Baza " + path);
  if (!endsInDbf(path)) return;
  const IndexFiles found = discoverIndexFiles(path);
  // Every index file of a row shows the same value: the row's share of the
  // list as counted at the start, division first, the fraction cut off.
  const int progress =
      rowsAtStart > 0 ? static_cast<int>(static_cast<double>(row) / static_cast<double>(rowsAtStart) * 100.0) : 100;
  for (const std::string& name : found.names) {
    const std::string indexPath = found.folder + name;
    logLine("Indeks:" + indexPath);
    setText("Label1", path);
    setText("LABEL2", "Indeks:" + indexPath);
    ui::SETPROPERTY(kForm, "Progress_1", "value", plat::Value::num(progress));
    plat::DBSELECTAREA(kCheckArea);
    ui::PROCESSMESSAGES();
    // Exclusive, read-write, under the process code page in force. When another
    // process holds the table the area stays empty, and the index open below
    // then fails as a runtime error: the check stops there, and the log names
    // the table and the index. An index held elsewhere only sets NETERR.
    plat::DBUSEAREA(false, "", path, "", false, false, "");
    plat::DBSETINDEX(indexPath);
    plat::DBSELECTAREA(kCheckArea);
    plat::DBCLOSEAREA();
  }
}

}  // namespace

void PROVJERI(const std::string& choice) {
  const int rowsAtStart = rowCount();
  moduleState().codePageChoice = choice;
  enterBusyState(BusyUser::Check);
  ui::SETPROPERTY(kForm, "", "title", plat::Value::chr("Provjera ispravnosti baza"));
  logLine("Provjera podataka");
  for (int row = 1; row <= rowCount(); ++row) checkRow(row, rowsAtStart);
  // "Gotovo" comes once the buttons are enabled again and before the grid
  // returns; the check goes on when the box has closed.
  leaveBusyState(BusyUser::Check, [] { MSGT(plat::Value::num(5), plat::Value::chr("Gotovo"), plat::Value::chr("")); });
}

}  // namespace dorvest
