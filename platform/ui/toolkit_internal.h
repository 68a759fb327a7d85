// Inside the Win32 window toolkit: the objects behind a window name and a
// control name, shared by the *_win.cpp files of platform/ui (the part that
// does not depend on the system is toolkit_shared.h). Nothing outside
// platform/ui includes it.
//
// Ownership: the registry holds a shared_ptr to every live Window; the window
// procedure holds another for the length of one message, so a handler that
// releases its own window never leaves the procedure on a freed object. The
// registry entry goes at WM_NCDESTROY, which frees the name at once.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_shared.h"
#include "platform/ui/toolkit_system.h"

namespace plat::ui::detail {

struct Control {
  ControlDef def;
  HWND hwnd = nullptr;         // the control's window; the first option of a radio group or line of a frame
  std::vector<HWND> options;   // radio group: one window per option; frame: its four lines
  int firstId = 0;             // command id of hwnd (options count up from it)
  bool visible = true;         // mirrors the window state
  bool enabled = true;
  std::vector<GridRow> rows;   // grid: the rows as the list shows them
  std::vector<int> rowColours; // grid: cached colour per row, kDefaultColour when none
  HBRUSH backBrush = nullptr;  // when def.backColour is set
  HFONT font = nullptr;        // shared from the font cache, never deleted here
};

struct Window : std::enable_shared_from_this<Window> {
  WindowDef def;  // def.controls is moved into `controls`
  HWND hwnd = nullptr;
  std::vector<std::unique_ptr<Control>> controls;
  HBRUSH backBrush = nullptr;          // when def.backColour is set
  std::vector<HWND> disabledForModal;  // modal window: the windows it disabled
  bool releasing = false;
  ~Window();
};

// Registry.
Control* controlByHandle(Window& window, HWND hwnd);
Control* controlById(Window& window, int id);
std::shared_ptr<Window> windowByHandle(HWND hwnd);
std::shared_ptr<Window> mainWindow();
const std::vector<std::shared_ptr<Window>>& allWindows();
void forgetWindow(Window* window);

// Windows.
void releaseWindow(Window& window);

// Controls (controls_win.cpp).
void createControl(Window& window, Control& control, int id);
void destroyControlResources(Control& control);
void drawOwnerButton(Control& control, const DRAWITEMSTRUCT& item);
bool gridCustomDraw(Control& control, NMHDR* header, LRESULT& result);
void raiseFrames(Window& window);
HFONT defaultFont();

// Message loops (message_loop_win.cpp).
void installKeyHook();
void dispatchOne(MSG& msg);
// A quit request taken out of the queue by a toolkit loop: ends the program
// unless a timed box owns it (then it is queued again). Returns true when the
// caller's loop must stop.
bool quitSeen(int exitCode);
constexpr UINT kKeyBindingMessage = WM_APP + 0x51;  // wParam: virtual key

}  // namespace plat::ui::detail
