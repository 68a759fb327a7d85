// DEFERROR itself: record, close the tables, show, end. Only the showing is
// the system's (deferror_win.cpp, deferror_posix.cpp).
#include <cstdio>

#include "platform/base/error_handler.h"
#include "platform/os/clock.h"
#include "platform/os/program.h"
#include "platform/runtime/deferror.h"
#include "platform/table/workareas.h"

namespace plat {

// Falls back to the bare name, relative to the current folder, when GETEXEFILENAME or CFILEPATH
// raises, so an entry still has somewhere to go.
std::string errorLogPath() {
  try {
    return CFILEPATH(GETEXEFILENAME()) + "\\ErrorLog.htm";
  } catch (const RuntimeError&) {
    return "ErrorLog.htm";
  }
}

// The date and time are zero-padded: 5 February 2024, 9:07:03 gives "05.02.2024" and "09:07:03".
bool recordError(const RuntimeError& error) {
  const LocalTime t = localTimeNow();
  char date[16], time[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.day, t.month, t.year);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  std::string program;
  // A program name that cannot be found leaves the Program row empty instead of losing the whole
  // entry.
  try {
    program = GETEXEFILENAME();
  } catch (const RuntimeError&) {
  }
  return appendErrorLog(errorLogPath(), errorLogEntry(error.info(), date, time, program));
}

void DEFERROR(const RuntimeError& error) {
  static bool running = false;
  // A second call ends here: it records its error and ends the process without closing tables or
  // showing a second box.
  if (running) {
    recordError(error);
    endProcess(1);
  }
  running = true;
  // The original error is logged before DBCLOSEALL runs, so it comes ahead of any error from
  // closing.
  recordError(error);
  std::string text = errorBoxText(error.info());
  try {
    DBCLOSEALL();
  } catch (const RuntimeError& closing) {
    // A closing failure is both logged and added to the box text, so the operator sees both
    // errors.
    recordError(closing);
    text += "\r\n\r\nClosing the tables failed too: " + std::string(closing.what());
  } catch (const std::exception& closing) {
    text += "\r\n\r\nClosing the tables failed too: " + std::string(closing.what());
  }
  showErrorReport(text);
  endProcess(1);
}

void installDefaultErrorHandler() {
  setErrorHandler([](const RuntimeError& e) { DEFERROR(e); });
}

}  // namespace plat
