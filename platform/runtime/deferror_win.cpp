// The showing half of DEFERROR on Windows.
#include <windows.h>

#include "platform/runtime/deferror.h"

namespace plat {

namespace {

BOOL CALLBACK disableWindow(HWND hwnd, LPARAM) {
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) EnableWindow(hwnd, FALSE);
  return TRUE;
}

}  // namespace

// The box is system-modal (so topmost) without an owner; the program's own
// windows are disabled first, as a task-modal box would do, so that none of
// their handlers runs while the operator reads and closing the main window
// cannot end the process with a success code meanwhile.
void showErrorReport(const std::string& text) {
  EnumThreadWindows(GetCurrentThreadId(), disableWindow, 0);
  MessageBoxA(nullptr, text.c_str(), "Program Error",
              MB_OK | MB_ICONERROR | MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND);
}

}  // namespace plat
