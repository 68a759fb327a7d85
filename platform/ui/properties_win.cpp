// GETPROPERTY, SETPROPERTY and DOMETHOD on a window (toolkit_system.h); those
// on a control are in controls_win.cpp.
#include <string>

#include "platform/base/error.h"
#include "platform/ui/toolkit_internal.h"

namespace plat::ui::detail {

namespace {

// Never returns, so getWindowProperty can end on this call without a return value after it.
[[noreturn]] void unknownProperty(const Window& w, const std::string& property, const char* operation) {
  unknownWindowProperty(w.def.name, property, operation);
}

// Titles longer than 1023 bytes come back cut short; a failed or empty read (n of 0 or less) gives
// an empty string.
std::string windowTitle(HWND hwnd) {
  char buf[1024];
  int n = GetWindowTextA(hwnd, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

}  // namespace

plat::Value getWindowProperty(Window& w, const std::string& property) {
  std::string p = upperAscii(property);
  if (p == "TITLE") return plat::Value::chr(windowTitle(w.hwnd));
  if (p == "VISIBLE") return plat::Value::logical(IsWindowVisible(w.hwnd) != FALSE);
  if (p == "ENABLED") return plat::Value::logical(IsWindowEnabled(w.hwnd) != FALSE);
  if (p == "COL" || p == "ROW" || p == "WIDTH" || p == "HEIGHT") {
    RECT r;
    GetWindowRect(w.hwnd, &r);
    // All four come from the outer screen rectangle: left 100 and right 500 give COL 100 and WIDTH
    // 400.
    long n = p == "COL" ? r.left : p == "ROW" ? r.top : p == "WIDTH" ? r.right - r.left : r.bottom - r.top;
    return plat::Value::num(static_cast<double>(n));
  }
  unknownProperty(w, property, "GETPROPERTY");
}

void setWindowProperty(Window& w, const std::string& property, const plat::Value& value) {
  const char* op = "SETPROPERTY";
  std::string p = upperAscii(property);
  if (p == "TITLE") {
    if (!value.isChr()) badWindowValue(w.def.name, property, "a text", op);
    SetWindowTextA(w.hwnd, value.chr().c_str());
    return;
  }
  if (p == "VISIBLE" || p == "ENABLED") {
    if (!value.isLogical()) badWindowValue(w.def.name, property, "a logical", op);
    if (p == "ENABLED") {
      EnableWindow(w.hwnd, value.logical());
    } else {
      ShowWindow(w.hwnd, value.logical() ? SW_SHOW : SW_HIDE);
      // Showing the window processes the messages then pending, as SETPROPERTY "visible" true
      // promises; hiding does not.
      if (value.logical()) PROCESSMESSAGES();
    }
    return;
  }
  if (p == "COL" || p == "ROW" || p == "WIDTH" || p == "HEIGHT") {
    if (!value.isNum()) badWindowValue(w.def.name, property, "a number", op);
    RECT r;
    GetWindowRect(w.hwnd, &r);
    int x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
    (p == "COL" ? x : p == "ROW" ? y : p == "WIDTH" ? cx : cy) = static_cast<int>(value.num());
    SetWindowPos(w.hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  unknownProperty(w, property, op);
}

void windowMethod(Window& w, const std::string& method) {
  std::string m = upperAscii(method);
  if (m == "CENTER" || m == "CENTRE") {
    RECT r;
    GetWindowRect(w.hwnd, &r);
    int cx = r.right - r.left, cy = r.bottom - r.top;
    // A 400-pixel-wide window on a 1024-pixel screen gets x = 312; a window wider than the screen
    // gets a negative x.
    int x = (GetSystemMetrics(SM_CXSCREEN) - cx) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - cy) / 2;
    SetWindowPos(w.hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (m == "RELEASE") {
    releaseWindow(w);
    return;
  }
  if (m == "REFRESH") {
    RedrawWindow(w.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return;
  }
  if (m == "SETFOCUS") {
    // Makes the window the active one, which also decides which window's key bindings act.
    SetActiveWindow(w.hwnd);
    return;
  }
  // Unknown methods raise the same error as unknown properties, tagged with DOMETHOD.
  unknownProperty(w, method, "DOMETHOD");
}

}  // namespace plat::ui::detail
