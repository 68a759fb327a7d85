// The help panel: a borderless window "Mali" beside the main window with a
// short Croatian help text, shown while the pointer is over the "?" hot spot
// of the idle main window and hidden when it leaves the area around it.
//
// State (module state): the panel flag is on exactly while the panel window
// exists. POKAZI turns it on; the panel's release handler turns it off, so it
// stays true to the window also when the system closes the panel by itself.
//
//   hidden --LABCLICK: move inside the show area, idle--> POKAZI --> shown
//   shown  --LABCLICK: move meeting the hide rule (any state)--> release --> hidden
//   shown  --panel closed by the system--> hidden
//
// Show area (main window client coordinates, all strict): 590 < x < 610 and
// 300 < y < 400. Hide rule: y < 300, y > 400 or x < 590 (no bound on the right).
#pragma once

namespace dorvest {

// The main window's mouse-move handler: reads _MOUSEROW/_MOUSECOL and shows or
// hides the panel. Only one rule is tested per move, chosen by the flag.
void LABCLICK();

// Builds and shows the panel at the main window's present position; does
// nothing unless the main window is idle.
void POKAZI();

}  // namespace dorvest
