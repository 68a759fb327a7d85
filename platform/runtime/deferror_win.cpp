// The showing and ending half of DEFERROR.
#include <windows.h>

#include <cstdio>

#include "platform/base/error_handler.h"
#include "platform/os/program.h"
#include "platform/runtime/deferror.h"
#include "platform/table/workareas.h"

namespace plat {

namespace {

BOOL CALLBACK disableWindow(HWND hwnd, LPARAM) {
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) EnableWindow(hwnd, FALSE);
  return TRUE;
}

// Shows the report. The box is system-modal (so topmost) without an owner; the
// program's own windows are disabled first, as a task-modal box would do, so
// that none of their handlers runs while the operator reads and closing the
// main window cannot end the process with a success code meanwhile.
void showReport(const std::string& text) {
  EnumThreadWindows(GetCurrentThreadId(), disableWindow, 0);
  MessageBoxA(nullptr, text.c_str(), "Program Error",
              MB_OK | MB_ICONERROR | MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND);
}

}  // namespace

std::string errorLogPath() {
  try {
    return CFILEPATH(GETEXEFILENAME()) + "\\ErrorLog.htm";
  } catch (const RuntimeError&) {
    return "ErrorLog.htm";
  }
}

bool recordError(const RuntimeError& error) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char date[16], time[16];
  std::snprintf(date, sizeof date, "%02u.%02u.%04u", t.wDay, t.wMonth, t.wYear);
  std::snprintf(time, sizeof time, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
  std::string program;
  try {
    program = GETEXEFILENAME();
  } catch (const RuntimeError&) {
  }
  return appendErrorLog(errorLogPath(), errorLogEntry(error.info(), date, time, program));
}

void DEFERROR(const RuntimeError& error) {
  static bool running = false;
  if (running) {
    recordError(error);
    ExitProcess(1);
  }
  running = true;
  recordError(error);
  std::string text = errorBoxText(error.info());
  try {
    DBCLOSEALL();
  } catch (const RuntimeError& closing) {
    recordError(closing);
    text += "\r\n\r\nClosing the tables failed too: " + std::string(closing.what());
  } catch (const std::exception& closing) {
    text += "\r\n\r\nClosing the tables failed too: " + std::string(closing.what());
  }
  showReport(text);
  ExitProcess(1);
}

void installDefaultErrorHandler() {
  setErrorHandler([](const RuntimeError& e) { DEFERROR(e); });
}

}  // namespace plat
