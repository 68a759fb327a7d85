/*
 * Switches the main window "Form" between busy and idle only by setting properties and calling
 * methods through the UI toolkit. leaveBusyState runs the steps of enterBusyState in reverse: the
 * controls are enabled again, then the optional between-step runs, then the status controls are
 * hidden and the grid is shown. isIdle reads back the "enabled" property of button1, which both
 * states set first.
 */
#include "dorvest/common/busy_state.h"

#include "dorvest/core/cp1250.h"
#include "platform/ui/toolkit.h"

namespace dorvest {
namespace {

using plat::Value;
using plat::ui::DOMETHOD;
using plat::ui::SETPROPERTY;

void setEnabled(const char* control, bool on) { SETPROPERTY("Form", control, "enabled", Value::logical(on)); }
void setVisible(const char* control, bool on) { SETPROPERTY("Form", control, "visible", Value::logical(on)); }

// Disabled first, so that input queued before the switch finds them disabled
// when showing the status controls pumps it.
void setControlsEnabled(BusyUser user, bool on) {
  setEnabled("button1", on);
  setEnabled("button2", on);
  setEnabled("check1", on);
  setEnabled("check2", on);
  // Only a Run touches radio1, so Check and RowRemoval leave its enabled state as it was.
  if (user == BusyUser::Run) setEnabled("radio1", on);
}

}  // namespace

void enterBusyState(BusyUser user) {
  setControlsEnabled(user, false);
  setVisible("grid_1", false);
  if (user != BusyUser::RowRemoval) DOMETHOD("Form", "grid_1", "disableupdate");
  setVisible("progress_1", true);
  setVisible("label2", true);
  setVisible("label1", true);
  if (user == BusyUser::RowRemoval) {
    SETPROPERTY("Form", "label1", "value", Value::chr(cp1250("Brišem označene redove...")));
  }
}

void leaveBusyState(BusyUser user, const std::function<void()>& betweenEnableAndHide) {
  setControlsEnabled(user, true);
  if (betweenEnableAndHide) betweenEnableAndHide();
  setVisible("progress_1", false);
  setVisible("label2", false);
  setVisible("label1", false);
  if (user == BusyUser::RowRemoval) SETPROPERTY("Form", "label1", "value", Value::chr(""));
  setVisible("grid_1", true);
  if (user != BusyUser::RowRemoval) DOMETHOD("Form", "grid_1", "enableupdate");
}

bool isIdle() {
  Value enabled = plat::ui::GETPROPERTY("Form", "button1", "enabled");
  // Anything but a logical true, including a missing or non-logical property, counts as busy.
  return enabled.isLogical() && enabled.logical();
}

}  // namespace dorvest
