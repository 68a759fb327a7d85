// DEFERROR, the platform's default error handler: where every RuntimeError
// ends that the tool does not treat itself (the tool catches none). In order:
//   1. records the error in "ErrorLog.htm" in the tool's folder (the folder
//      of the program file, CFILEPATH(GETEXEFILENAME()));
//   2. closes the tables of every work area (DBCLOSEALL);
//   3. shows the error in a message box titled "Program Error" that waits
//      for the operator: OK button, error icon, system-modal and topmost,
//      brought to the foreground; the program's own windows are disabled
//      first, so no handler of theirs runs while it shows and the main window
//      cannot be closed (which would end the process with exit code 0);
//   4. ends the process with exit code 1.
// A sharing violation on opening a table, a memo file or an index file never
// comes here: the engine turns it into NETERR itself (workareas.h).
// An error raised while DEFERROR runs (a table that fails to close, a second
// error from a window message during the box) is recorded too; a second
// DEFERROR ends the process at once.
//
// The log is HTML in the program's code page (Windows-1250 declared), kept
// well-formed after every entry: the file is
//
//   | part      | content                                                    |
//   |-----------|------------------------------------------------------------|
//   | head      | <!DOCTYPE html>, <html>, <head> with the charset and title, |
//   |           | <body>, the heading <h1>Error log</h1>                     |
//   | entries   | one <div class="error"><table>...</table></div> per error, |
//   |           | oldest first; rows Date, Time, Error, Description,         |
//   |           | Operation, File, System error, Program                     |
//   | tail      | </body></html>                                             |
//
// Every entry rewrites the whole log: the old content less its tail, the new
// entry, the tail, written under a temporary name and moved over the old log
// in one step (writeFileAtomically, atomic_file.h), so the log holds its old
// or its new content whatever stops the process. A file that does not end in
// the tail (written by something else, or cut) gets the entry and a tail
// appended; nothing already in it is ever removed. Every
// text is escaped (& < > " ' as entities, other control bytes than TAB CR LF
// as [0xNN]).
#pragma once

#include <string>

#include "platform/base/error.h"

namespace plat {

[[noreturn]] void DEFERROR(const RuntimeError& error);

// Makes DEFERROR the process's error handler (setErrorHandler); the tool
// calls this first thing at start-up.
void installDefaultErrorHandler();

// ---- the recording part, apart from the box and the exit, for tests

// "<tool's folder>\ErrorLog.htm".
std::string errorLogPath();

// Records the error with the current local date and time. False when the log
// could not be written (the error is then only shown).
bool recordError(const RuntimeError& error);

// One log entry; date "dd.mm.yyyy", time "hh:mm:ss", program the program file.
std::string errorLogEntry(const ErrorInfo& info, const std::string& date, const std::string& time,
                          const std::string& program);
// Writes an entry into the log at logPath as described above, waiting briefly
// while another process holds the log. Never raises; false when the log could
// not be read or written (it then keeps its old content).
bool appendErrorLog(const std::string& logPath, const std::string& entry);
// The head and the tail of a new log.
const std::string& errorLogHead();
const std::string& errorLogTail();

// The box's text: description, then operation, file and system error on lines of their own.
std::string errorBoxText(const ErrorInfo& info);

// Shows the report and returns when the operator has closed it: a box titled
// "Program Error" (step 3 above). Natively the headless toolkit's box.
void showErrorReport(const std::string& text);

std::string htmlEscape(const std::string& bytes);

}  // namespace plat
