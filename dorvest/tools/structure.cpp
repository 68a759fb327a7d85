#include "dorvest/tools/structure.h"

#include <string>

#include "dorvest/common/busy_state.h"
#include "dorvest/core/structure_text.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

namespace ui = plat::ui;

namespace {

constexpr const char* kViewerArea = "100";

std::string chooseTable() {
  const plat::Value chosen =
      ui::GETFILE({{"DBF Datoteka", "*.dbf"}}, "Otvaranje DBF datoteke", "", false, true);
  return chosen.isChr() ? chosen.chr() : std::string();
}

void showStructureWindow(const std::string& text) {
  ui::WindowDef window;
  window.name = "Winstru";
  window.title = "Pregled strukture";
  window.kind = ui::WindowKind::Modal;
  window.x = 0;
  window.y = 0;
  window.w = 780;
  window.h = 460;
  window.style.caption = true;
  window.style.sysMenu = true;
  window.style.minimizeBox = false;
  window.style.maximizeBox = false;
  window.style.sizable = true;
  // The text is what the window is for: the keyboard goes to it at once, so
  // that it can be scrolled, selected and copied without a click first.
  window.onInit = [] { ui::DOMETHOD("Winstru", "edit1", "setfocus"); };

  ui::ControlDef edit = ui::controlDef(ui::ControlKind::EditBox, "edit1", 10, 10, 700, 400);
  edit.edit.multiLine = true;
  edit.edit.wantReturn = true;
  edit.edit.vScroll = true;
  edit.edit.hScroll = true;
  edit.edit.maxLength = 64738;
  window.controls.push_back(edit);

  ui::defineWindow(std::move(window));
  ui::SETPROPERTY("Winstru", "edit1", "value", plat::Value::chr(text));
  ui::DOMETHOD("WinStru", "", "Center");
  ui::ACTIVATEWINDOW("WinStru");
}

}  // namespace

void STRUKTURA() {
  if (!isIdle()) return;
  const std::string path = chooseTable();
  if (!path.empty()) {
    plat::DBSELECTAREA(kViewerArea);
    // Exclusive, read-write, under the process code page. A sharing violation
    // leaves the area empty without an error, and DBSTRUCT then gives no field.
    plat::DBUSEAREA(false, "", path, "", false, false, "");
    showStructureWindow(structureText(plat::DBSTRUCT()));
  }
  plat::DBSELECTAREA(kViewerArea);
  plat::DBCLOSEAREA();
}

}  // namespace dorvest
