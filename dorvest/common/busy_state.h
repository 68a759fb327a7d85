// The two states of the main window "Form" that long operations switch
// between, and the idle test that keys and the help panel consult.
//
// Busy state: the buttons and check boxes are disabled (the code-page choice
// too, for a migration run), the grid is hidden and the progress bar and the
// two status labels are shown. Idle state: the reverse. The window counts as
// idle exactly while "button1" ("Provjeri baze") is enabled.
//
// Each user has its own variant:
//   Run         disables "radio1" too; grid redraw off while busy.
//   Check       grid redraw off while busy; its closing message is shown after
//               the controls are enabled again and before the grid returns
//               (the between-step of leaveBusyState).
//   RowRemoval  leaves the grid's redraw to the removal itself (off before the
//               decision, on after, for any count); sets "label1" to its notice
//               on entering and empties it before the grid returns.
#pragma once

#include <functional>

namespace dorvest {

enum class BusyUser { Run, Check, RowRemoval };

void enterBusyState(BusyUser user);

// betweenEnableAndHide, when given, runs once the controls are enabled again
// and before the progress bar and labels are hidden (the check's "Gotovo").
void leaveBusyState(BusyUser user, const std::function<void()>& betweenEnableAndHide = {});

// True exactly while "button1" of "Form" is enabled.
bool isIdle();

}  // namespace dorvest
