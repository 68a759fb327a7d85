/*
 * LABCLICK handles mouse moves over the main window and, depending on moduleState().panelFlag,
 * tests only one rule per move: the show area when the panel is hidden, the hide rule when it is
 * shown. POKAZI builds the panel window from a frame, one label per kHelpLines entry, an about
 * label and a hyperlink, all in the same back colour. It then defines the window and sets the
 * flag. The panel's release handler clears the flag, so the flag matches the window even when the
 * window closes by itself.
 */
#include "dorvest/tools/help_panel.h"

#include <string>

#include "dorvest/common/busy_state.h"
#include "dorvest/core/cp1250.h"
#include "dorvest/core/module_state.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

namespace ui = plat::ui;

namespace {

// The same name is used to define the panel in POKAZI and to test and release it in LABCLICK.
constexpr const char* kPanel = "Mali";
// One text colour shared by every label and the link.
constexpr int kTextColour = ui::rgb(220, 220, 220);

// Every line is a 300 x 20 label at x 20: it reaches past the panel's right
// edge, and the toolkit keeps the frame's line above it.
constexpr int kLineX = 20;
constexpr int kLineWidth = 300;
constexpr int kLineHeight = 20;

// Control name, vertical position inside the panel, and text.
struct HelpLine {
  const char* name;
  int y;
  const char* text;  // UTF-8; shown in Windows-1250
};

// 18 pixels between lines of a group, 30 between groups, 16 in the last group
// (whose 20-pixel labels overlap by 4 pixels).
const HelpLine kHelpLines[] = {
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
};

constexpr const char* kAboutText = " QOR: Venkor v1.1, prijenos baza na novi oblik";
constexpr const char* kLinkText = "www.qor.hr";
constexpr const char* kLinkAddress = "http://www.qor.hr";

// Each label takes the panel's back colour, so only the text stands out.
ui::ControlDef panelLabel(const std::string& name, int y, const std::string& text, int back) {
  ui::ControlDef label =
      ui::controlDef(ui::ControlKind::Label, name, kLineX, y, kLineWidth, kLineHeight, text);
  label.backColour = back;
  label.fontColour = kTextColour;
  return label;
}

// All bounds are strict: x 600, y 350 shows the panel, but x 590 does not.
bool insideShowArea(int x, int y) { return x > 590 && x < 610 && y > 300 && y < 400; }
// This is not the complement of the show area. For example, x 620, y 350 neither shows nor hides,
// so a shown panel stays up; x 590, y 350 does the same.
bool meetsHideRule(int x, int y) { return y < 300 || y > 400 || x < 590; }

}  // namespace

void LABCLICK() {
  const int y = ui::_MOUSEROW();
  const int x = ui::_MOUSECOL();
  ModuleState& state = moduleState();
  if (!state.panelFlag) {
    if (insideShowArea(x, y)) POKAZI();
    return;
  }
  if (meetsHideRule(x, y)) {
    // The release handler turns the flag off; the window may be gone already
    // when the system closed it, and then there is nothing to release.
    if (ui::ISWINDOWDEFINED(kPanel)) ui::DOMETHOD(kPanel, "", "RELEASE");
    // Cleared here as well, so the flag is off even when the window was already gone and no
    // release handler ran.
    state.panelFlag = false;
  }
}

void POKAZI() {
  // Outside idle the panel is never built, so the flag stays off.
  if (!isIdle()) return;
  ModuleState& state = moduleState();
  // The colour is stored in module state first; the back colour is derived from it.
  state.panelColour[0] = 100;
  state.panelColour[1] = 100;
  state.panelColour[2] = 100;
  const int back = ui::rgb(state.panelColour[0], state.panelColour[1], state.panelColour[2]);

  ui::WindowDef panel;
  panel.name = kPanel;
  panel.title = "Meni";
  panel.kind = ui::WindowKind::Panel;
  // Placed relative to the main window: with Form at col 100, row 200, the panel opens at x 390, y
  // 140.
  panel.x = ui::GETPROPERTY("Form", "", "col").num() + 290;
  panel.y = ui::GETPROPERTY("Form", "", "row").num() - 60;
  panel.w = 304;
  panel.h = 400;
  panel.backColour = back;
  panel.owner = "Form";
  panel.onRelease = [] { moduleState().panelFlag = false; };

  // The 300 x 398 frame at 1,1 leaves a border of a pixel or two inside the 304 x 400 panel.
  panel.controls.push_back(ui::controlDef(ui::ControlKind::Frame, "frra", 1, 1, 300, 398));

  // Each text is converted from UTF-8 when its label is built.
  for (const HelpLine& line : kHelpLines) panel.controls.push_back(panelLabel(line.name, line.y, cp1250(line.text), back));
  // Sits 30 pixels below the last help line at 312.
  panel.controls.push_back(panelLabel("llabout", 342, cp1250(kAboutText), back));

  ui::ControlDef link =
      ui::controlDef(ui::ControlKind::Hyperlink, "hlqor", kLineX, 358, 70, kLineHeight, kLinkText);
  link.address = kLinkAddress;
  link.backColour = back;
  link.fontColour = kTextColour;
  panel.controls.push_back(link);

  ui::defineWindow(std::move(panel));
  // Set only after the window is defined, so a move handled meanwhile still tests the show rule.
  state.panelFlag = true;
  ui::ACTIVATEWINDOW("mali");
}

}  // namespace dorvest
