// Shows the toolkit's windows as the tool uses them, with the tool's Croatian
// texts, for a few seconds: "ui_demo form|busy|panel|modal [seconds]".
#include <windows.h>

#include <cstdlib>
#include <string>

#include "dorvest/core/cp1250.h"
#include "platform/ui/toolkit.h"

namespace ui = plat::ui;
using dorvest::cp1250;
using plat::Value;

namespace {

ui::ControlDef control(ui::ControlKind kind, const char* name, int x, int y, int w, int h, std::string caption = "") {
  ui::ControlDef c;
  c.kind = kind;
  c.name = name;
  c.x = x; c.y = y; c.w = w; c.h = h;
  c.caption = std::move(caption);
  return c;
}

void defineForm() {
  ui::WindowDef d;
  d.name = "Form";
  d.title = "QOR: Venkor v1.1";
  d.x = 10; d.y = 110; d.w = 620; d.h = 380;
  d.style.minimizeBox = d.style.maximizeBox = true;
  d.controls.push_back(control(ui::ControlKind::Label, "LABEL2", 60, 100, 520, 20, "-"));
  auto radio = control(ui::ControlKind::RadioGroup, "radio1", 40, 220, 120, 0);
  radio.options = {"437", "852"};
  d.controls.push_back(radio);
  auto c1 = control(ui::ControlKind::CheckBox, "check1", 40, 270, 100, 20, "Pakiranje");
  c1.value = Value::logical(true);
  d.controls.push_back(c1);
  auto c2 = control(ui::ControlKind::CheckBox, "check2", 40, 290, 100, 20, "Reindeksiranje");
  c2.value = Value::logical(true);
  d.controls.push_back(c2);
  d.controls.push_back(control(ui::ControlKind::Button, "button1", 40, 310, 100, 20, "Provjeri baze"));
  d.controls.push_back(control(ui::ControlKind::OwnerDrawButton, "button2", 420, 250, 150, 40, "Start"));
  auto grid = control(ui::ControlKind::Grid, "grid_1", 40, 20, 530, 200);
  grid.columns = {{"Rbr", 40}, {"Datoteka", 340}, {"Status", 140}};
  const char* names[] = {"STANICA", "PRINTER", "KD", "JEDINICA", "KONTO", "AGRUPA", "RADN", "KONTO01"};
  int n = 0;
  for (const char* t : names)
    grid.rows.push_back({std::to_string(++n), cp1250("C:\\PODACI\\ŠIFRE\\ČAĆ\\") + t + ".DBF", ""});
  grid.rowColour = [](const ui::GridRow&, int row) { return row % 2 == 0 ? 14606046 : 16777215; };
  d.controls.push_back(grid);
  d.controls.push_back(control(ui::ControlKind::Label, "Label1", 60, 70, 400, 26));
  d.controls.push_back(control(ui::ControlKind::ProgressBar, "Progress_1", 40, 140, 520, 20));
  d.controls.push_back(control(ui::ControlKind::Label, "labu", 600, 330, 10, 18, "?"));
  ui::defineWindow(d);
  ui::SETPROPERTY("Form", "progress_1", "visible", Value::logical(false));
  ui::SETPROPERTY("Form", "label2", "visible", Value::logical(false));
  ui::SETPROPERTY("Form", "label1", "visible", Value::logical(false));
}

void busy() {
  for (const char* c : {"button1", "button2", "check1", "check2", "radio1"})
    ui::SETPROPERTY("Form", c, "enabled", Value::logical(false));
  ui::SETPROPERTY("Form", "grid_1", "visible", Value::logical(false));
  ui::SETPROPERTY("Form", "progress_1", "visible", Value::logical(true));
  ui::SETPROPERTY("Form", "label2", "visible", Value::logical(true));
  ui::SETPROPERTY("Form", "label1", "visible", Value::logical(true));
  ui::SETPROPERTY("Form", "label1", "value", Value::chr(cp1250("C:\\PODACI\\ŠIFRE\\KD.DBF")));
  ui::SETPROPERTY("Form", "label2", "value", Value::chr(cp1250("Brišem označene redove...")));
  ui::SETPROPERTY("Form", "progress_1", "value", Value::num(62));
}

void panel() {
  int col = static_cast<int>(ui::GETPROPERTY("Form", "", "col").num());
  int row = static_cast<int>(ui::GETPROPERTY("Form", "", "row").num());
  ui::WindowDef d;
  d.name = "Mali";
  d.title = "Meni";
  d.x = col + 290; d.y = row - 60; d.w = 304; d.h = 400;
  d.kind = ui::WindowKind::Panel;
  const int back = ui::rgb(100, 100, 100), fore = ui::rgb(220, 220, 220);
  d.backColour = back;
  d.controls.push_back(control(ui::ControlKind::Frame, "frra", 1, 1, 300, 398));
  struct Line { const char* name; int y; const char* text; } lines[] = {
      {"llaa02", 20, " Može se pokrenuti sa:"},
      {"llaa02a", 38, " DORVEST /START437 ili /START852"},
      {"llaa02b", 56, " u tom slučaju kada završi napravit će datoteku "},
      {"llaa02c", 74, " 'GOTOV.TXT' tako da kroz terminal možete znati "},
      {"llaa02d", 92, " kad je program završio s radom."},
      {"llaa01", 122, " - program radi backup u QOROIB.BCK"},
      {"llaa03", 152, " - ako je uključeno 'Pakiranje' baza će nakon"},
      {"llaa04", 170, " prebacivanja biti pakirana "},
      {"llaa05", 200, " - ako je uključeno reindeksiranje baza će nakon"},
      {"llaa06", 218, " prebacivanja biti reindeksirana"},
      {"llaa09", 248, " - program piše log u 'izlaz.log', a ako postoji"},
      {"llaa10", 264, " preimenuje ga u 'izlazlog.old' tako ako program"},
      {"llaa11", 280, " stane zbog neke greške može se vidjeti gdje je "},
      {"llaa12", 296, " stao. Onda se u programu označe sve baze do "},
      {"llaa13", 312, " zadnje u logu (Shift-Click) te pritisne Delete."},
      {"about", 342, " Venkor d.o.o. - prebacivanje baza za OIB"},
  };
  for (const Line& l : lines) {
    auto c = control(ui::ControlKind::Label, l.name, 20, l.y, 300, 20, cp1250(l.text));
    c.backColour = back;
    c.fontColour = fore;
    d.controls.push_back(c);
  }
  auto link = control(ui::ControlKind::Hyperlink, "link", 20, 358, 70, 20, "www.venkor.hr");
  link.address = "http://www.venkor.hr/";
  link.backColour = back;
  link.fontColour = fore;
  d.controls.push_back(link);
  ui::defineWindow(d);
  ui::ACTIVATEWINDOW("mali");
}

void modal() {
  ui::WindowDef d;
  d.name = "Winstru";
  d.title = "Pregled strukture";
  d.w = 780; d.h = 460;
  d.kind = ui::WindowKind::Modal;
  d.style.sizable = true;
  auto e = control(ui::ControlKind::EditBox, "edit1", 10, 10, 700, 400);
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
