// Removal of the selected rows of the table list ("grid_1") with the Delete key.
//
// Only the list in the window changes: no file is touched and nothing is
// logged, and the rows that stay keep their running numbers. After the
// operator confirms the count N, N passes each remove the lowest selected row;
// window messages are dispatched after every pass. Above 50 rows the window
// shows the busy state with a progress bar while it works.
//
// Messages dispatched between passes may change the selection (the window stays
// idle up to 50 rows). A pass that finds no row selected ends the removal there:
// later passes would have nothing to remove.
#pragma once

namespace dorvest {

// Acts only while the main window is idle and at least one row is selected.
void BRISIREDOVE();

}  // namespace dorvest
