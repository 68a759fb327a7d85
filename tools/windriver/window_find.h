// Finding the windows of the program under test, and reading what any window
// shows, without ever blocking on a busy program: texts of top-level windows
// come from the window manager's copy, control texts through a message with a
// time limit.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace windriver {

// Which top-level window a command means. The title is matched as a
// substring, letter case of ASCII ignored ("" matches every window), or whole
// when exact is set (so exact "" matches untitled windows only). A title of
// the form 0x<hex> names a window by its handle instead.
struct WindowQuery {
  std::string title;
  bool exact = false;
  std::string className;  // "" for any class; otherwise compared whole, case ignored
};

// Top-level windows of other processes in Z order (the driver's own are left out).
std::vector<HWND> topWindows(bool includeHidden);

bool matches(HWND hwnd, const WindowQuery& query);
HWND findTopWindow(const WindowQuery& query);
// Polls until a visible match exists; nullptr when timeoutMs passes first.
HWND waitTopWindow(const WindowQuery& query, DWORD timeoutMs);

std::string windowTitle(HWND hwnd);
std::string windowClass(HWND hwnd);
std::string controlText(HWND hwnd);

// Every descendant of top, parents before children, in the system's order.
std::vector<HWND> descendants(HWND top);

// A control of top named by ref: "#<n>" is the control id n; otherwise the
// control whose text (without '&' accelerators, ASCII case ignored) equals
// ref, and failing that, a number is taken as a control id. nullptr, with
// a reason in error, when nothing fits.
HWND findControl(HWND top, const std::string& ref, std::string& error);

// A control's rectangle in the client coordinates of top.
RECT rectIn(HWND control, HWND top);

DWORD windowProcessId(HWND hwnd);

std::string hwndText(HWND hwnd);

}  // namespace windriver
