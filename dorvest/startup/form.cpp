#include "dorvest/startup/form.h"

#include "dorvest/common/busy_state.h"
#include "dorvest/run/run.h"
#include "dorvest/tools/check.h"
#include "dorvest/tools/help_panel.h"
#include "dorvest/tools/row_removal.h"
#include "dorvest/tools/structure.h"
#include "platform/table/workareas.h"

namespace dorvest {
namespace {

using plat::Value;
using plat::ui::ControlDef;
using plat::ui::controlDef;
using plat::ui::ControlKind;

constexpr int kVirtualKeyDelete = 46;
constexpr int kVirtualKeyF6 = 117;

// 120 rather than 100: at 100 pixels "Reindeksiranje" is cut off wherever the
// default font runs a little wider than on the developer's machine (a larger
// DPI setting, a substitute font). Nothing lies to the right of the two boxes.
constexpr int kCheckBoxWidth = 120;

// The keys can fire from inside a long operation's message pumping; the idle
// test keeps them out of a busy run, check or large removal.
plat::ui::Handler whenIdle(void (*action)()) {
  return [action] {
    if (isIdle()) action();
  };
}

}  // namespace

int BCOLOR(const plat::ui::GridRow&, int rowNumber) {
  return rowNumber % 2 == 0 ? plat::ui::rgb(222, 222, 222) : plat::ui::rgb(255, 255, 255);
}

void defineMainForm(const std::vector<plat::ui::GridRow>& rows, const std::string& argument) {
  plat::ui::WindowDef w;
  w.name = "Form";
  w.title = "QOR: Venkor v1.1";
  w.x = 10;
  w.y = 110;
  w.w = 620;
  w.h = 380;
  w.kind = plat::ui::WindowKind::Main;
  w.style.caption = true;
  w.style.sysMenu = true;
  w.style.minimizeBox = true;
  w.style.maximizeBox = true;
  w.style.sizable = false;
  w.onInit = [argument] { TESTSTART(argument); };
  w.onRelease = [] { KRAJ(); };
  w.onMouseMove = [] { LABCLICK(); };
  w.keys = {{kVirtualKeyDelete, whenIdle(&BRISIREDOVE)}, {kVirtualKeyF6, whenIdle(&STRUKTURA)}};

  w.controls.push_back(controlDef(ControlKind::Label, "LABEL2", 60, 100, 520, 20, "-"));

  ControlDef radio = controlDef(ControlKind::RadioGroup, "radio1", 40, 220, 120, 0);
  radio.options = {"437", "852"};
  radio.optionSpacing = 25;
  radio.value = Value::num(1);
  w.controls.push_back(radio);

  ControlDef pack = controlDef(ControlKind::CheckBox, "check1", 40, 270, kCheckBoxWidth, 20, "Pakiranje");
  pack.value = Value::logical(true);
  w.controls.push_back(pack);

  ControlDef reindex =
      controlDef(ControlKind::CheckBox, "check2", 40, 290, kCheckBoxWidth, 20, "Reindeksiranje");
  reindex.value = Value::logical(true);
  w.controls.push_back(reindex);

  ControlDef check = controlDef(ControlKind::Button, "button1", 40, 310, 100, 20, "Provjeri baze");
  check.onClick = [] { PROVJERI("852"); };
  w.controls.push_back(check);

  ControlDef start = controlDef(ControlKind::OwnerDrawButton, "button2", 420, 250, 150, 40, "Start");
  start.onClick = [argument] { RADI(argument); };
  w.controls.push_back(start);

  ControlDef grid = controlDef(ControlKind::Grid, "grid_1", 40, 20, 530, 200);
  grid.columns = {{"Rbr", 40}, {"Datoteka", 340}, {"Status", 140}};
  grid.rows = rows;
  grid.rowColour = BCOLOR;
  w.controls.push_back(grid);

  w.controls.push_back(controlDef(ControlKind::Label, "Label1", 60, 70, 400, 26, ""));
  w.controls.push_back(controlDef(ControlKind::ProgressBar, "Progress_1", 40, 140, 520, 20));
  w.controls.push_back(controlDef(ControlKind::Label, "labu", 600, 330, 10, 18, "?"));

  plat::ui::defineWindow(std::move(w));
}

void TESTSTART(const std::string& argument) {
  int option = 0;
  if (argument == "/START437") option = 1;
  if (argument == "/START852") option = 2;
  if (option == 0) return;
  plat::ui::SETPROPERTY("Form", "radio1", "value", Value::num(option));
  RADI(argument);
}

void KRAJ() { plat::DBCLOSEALL(); }

}  // namespace dorvest
