// Shows the tool's windows (its control window and help panel, from their own
// definitions) and the toolkit's modal window, for a few seconds:
// "ui_demo form|busy|panel|modal [seconds]".
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dorvest/common/busy_state.h"
#include "dorvest/core/cp1250.h"
#include "dorvest/startup/form.h"
#include "dorvest/tools/help_panel.h"
#include "platform/ui/toolkit.h"

namespace ui = plat::ui;
using dorvest::cp1250;
using plat::Value;

namespace {

// The tool's own control window, with rows of names that need the code page.
void defineForm() {
  const char* names[] = {"STANICA", "PRINTER", "KD", "JEDINICA", "KONTO", "AGRUPA", "RADN", "KONTO01"};
  std::vector<ui::GridRow> rows;
  for (const char* t : names)
    rows.push_back({std::to_string(rows.size() + 1), cp1250("C:\\PODACI\\ŠIFRE\\ČAĆ\\") + t + ".DBF", ""});
  dorvest::defineMainForm(rows, "");
  ui::SETPROPERTY("Form", "progress_1", "visible", Value::logical(false));
  ui::SETPROPERTY("Form", "label2", "visible", Value::logical(false));
  ui::SETPROPERTY("Form", "label1", "visible", Value::logical(false));
}

// The control window as a migration run shows it.
void busy() {
  dorvest::enterBusyState(dorvest::BusyUser::Run);
  ui::SETPROPERTY("Form", "label1", "value", Value::chr(cp1250("C:\\PODACI\\ŠIFRE\\KD.DBF")));
  ui::SETPROPERTY("Form", "label2", "value", Value::chr(cp1250("Brišem označene redove...")));
  ui::SETPROPERTY("Form", "progress_1", "value", Value::num(62));
}

// The tool's own help panel, as the pointer over "?" shows it.
void panel() { dorvest::POKAZI(); }

void modal() {
  ui::WindowDef d;
  d.name = "Winstru";
  d.title = "Pregled strukture";
  d.w = 780; d.h = 460;
  d.kind = ui::WindowKind::Modal;
  d.style.sizable = true;
  ui::ControlDef e = ui::controlDef(ui::ControlKind::EditBox, "edit1", 10, 10, 700, 400);
  e.edit.maxLength = 64738;
  d.controls.push_back(e);
  ui::defineWindow(d);
  ui::SETPROPERTY("Winstru", "edit1", "value",
                  Value::chr("aDBF:= {}\r\nAADD(aDbf, { \"BROJ\"          ,\"C\",5,0 })\r\n"
                             "AADD(aDbf, { \"IZNOS_1\"       ,\"N\",12,2 })\r\nDBCREATE(\"baza\", aDbf)\r\n"));
  ui::DOMETHOD("WinStru", "", "Center");
  ui::ACTIVATEWINDOW("WinStru");
}

std::string g_mode;

void CALLBACK endDemo(HWND, UINT, UINT_PTR, DWORD) { ui::DOMETHOD("Form", "", "RELEASE"); }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmd, int) {
  std::string args = cmd ? cmd : "";
  g_mode = args.substr(0, args.find(' '));
  int seconds = args.find(' ') == std::string::npos ? 6 : std::atoi(args.c_str() + args.find(' ') + 1);
  ui::setToolkitLanguage("HR852");
  defineForm();
  ui::DOMETHOD("Form", "", "Center");
  SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), endDemo);
  std::string mode = g_mode;
  // The init handler of the main window starts the chosen scene.
  ui::SETPROPERTY("Form", "", "visible", Value::logical(true));
  if (mode == "busy") busy();
  if (mode == "panel") panel();
  if (mode == "modal") modal();
  ui::ACTIVATEWINDOW("Form");
  return 0;
}
