// The control window "Form": its definition table, its handlers and the row
// shading of its grid.
//
// Controls, in order of definition (client coordinates, pixels):
//
//   | name       | kind                | x   | y   | w   | h   | caption / content            | at start  |
//   |------------|---------------------|-----|-----|-----|-----|------------------------------|-----------|
//   | LABEL2     | label               | 60  | 100 | 520 | 20  | "-" (busy: the current step) | hidden    |
//   | radio1     | radio group         | 40  | 220 | 120 | 25/option | "437", "852"           | option 1  |
//   | check1     | check box           | 40  | 270 | 120 | 20  | "Pakiranje"                  | checked   |
//   | check2     | check box           | 40  | 290 | 120 | 20  | "Reindeksiranje"             | checked   |
//   | button1    | push button         | 40  | 310 | 100 | 20  | "Provjeri baze"              | enabled   |
//   | button2    | owner-drawn button  | 420 | 250 | 150 | 40  | "Start"                      | enabled   |
//   | grid_1     | report list         | 40  | 20  | 530 | 200 | Rbr 40, Datoteka 340, Status 140 | visible |
//   | Label1     | label               | 60  | 70  | 400 | 26  | "" (busy: the current table) | hidden    |
//   | Progress_1 | progress bar        | 40  | 140 | 520 | 20  | 0..100                       | hidden    |
//   | labu       | label               | 600 | 330 | 10  | 18  | "?" (help panel's hot spot)  | visible   |
//
// The window: title "QOR: Venkor v1.1", outer size 620 x 380 defined at 10,110,
// system menu with minimise and maximise boxes, no sizing border. Keys Delete
// and F6 act only while it is the active window and idle.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/toolkit.h"

namespace dorvest {

// Background of grid row rowNumber (from 1): light grey 14606046 on even rows,
// white 16777215 on odd ones.
int BCOLOR(const plat::ui::GridRow& row, int rowNumber);

// Defines "Form" (hidden) with its handlers, keys and controls; the grid takes
// rows as its rows. argument is what TESTSTART and "Start" hand to the run.
void defineMainForm(const std::vector<plat::ui::GridRow>& rows, const std::string& argument);

// Init handler: "/START437" and "/START852" start the unattended run with
// option 1 or 2 of "radio1"; any other argument does nothing.
void TESTSTART(const std::string& argument);

// Release handler: closes the tables of every work area.
void KRAJ();

}  // namespace dorvest
