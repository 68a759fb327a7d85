/*
 * BRISIREDOVE asks for confirmation and then removes the selected rows of "grid_1". On each pass
 * it re-reads the selection through selectedRows and deletes its front entry. Grid updates stay
 * off until the end, and more than kBusyThreshold rows also bring the busy state and the progress
 * bar.
 */
#include "dorvest/tools/row_removal.h"

#include <cstddef>
#include <string>

#include "dorvest/common/busy_state.h"
#include "dorvest/core/cp1250.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

namespace ui = plat::ui;

namespace {

constexpr const char* kForm = "Form";
constexpr const char* kGrid = "grid_1";
// 51 rows or more use the busy state; exactly 50 does not.
constexpr std::size_t kBusyThreshold = 50;

// The selected rows' 1-based positions, ascending; empty when none is selected.
plat::Array selectedRows() {
  const plat::Value value = ui::GETPROPERTY(kForm, kGrid, "value");
  // A non-array value is treated as no selection.
  return value.isArray() ? value.array() : plat::Array();
}

}  // namespace

void BRISIREDOVE() {
  if (!isIdle()) return;
  const std::size_t count = selectedRows().size();
  if (count == 0) return;

  const std::string question = cp1250("Želite obrisati označene redove?") + "\r\n\r\n" +
                               cp1250("Označeno:") + std::to_string(count);
  if (!ui::MSGYESNO(question, std::string())) return;

  ui::DOMETHOD(kForm, kGrid, "disableupdate");
  const bool busy = count > kBusyThreshold;
  if (busy) enterBusyState(BusyUser::RowRemoval);

  // The selection is re-read each pass because every deletion shifts the positions of the rows
  // below it.
  for (std::size_t pass = 1; pass <= count; ++pass) {
    const plat::Array selection = selectedRows();
    if (selection.empty()) break;
    ui::DOMETHOD(kForm, kGrid, "deleteitem", selection.front());
    if (busy) {
      // For example, with 200 rows, pass 3 gives 1.5, which the cast shows as 1.
      const double percent = static_cast<double>(pass) / static_cast<double>(count) * 100.0;
      ui::SETPROPERTY(kForm, "progress_1", "value", plat::Value::num(static_cast<int>(percent)));
    }
    ui::PROCESSMESSAGES();
  }

  // The busy state ends before updates resume, so the refresh shows the idle window.
  if (busy) leaveBusyState(BusyUser::RowRemoval);
  ui::DOMETHOD(kForm, kGrid, "enableupdate");
  ui::DOMETHOD(kForm, kGrid, "refresh");
}

}  // namespace dorvest
