// The run log: one line appended per call, the file closed again at once.
//
// Line layout (bytes, in order):
//
//   | piece     | form                                       |
//   |-----------|--------------------------------------------|
//   | date      | "dd.mm.yy", two digits each                |
//   | separator | one blank                                  |
//   | time      | "hh:mm:ss", 24-hour clock                  |
//   | separator | " : "                                      |
//   | texts     | each text item followed by one TAB         |
//   | end       | CR LF                                      |
//
// Date and time come from one reading of the local clock, so a line written
// at midnight never pairs yesterday's date with today's time.
#include "dorvest/log.h"

#include <windows.h>

#include "dorvest/clock_text.h"
#include "dorvest/phase_times.h"

namespace dorvest {
namespace {

std::string buildLine(const std::vector<std::string>& texts) {
  const ClockText now = clockTextNow();
  std::string line = now.date + " " + now.time + " : ";
  for (const std::string& text : texts) {
    line += text;
    line += '\t';
  }
  line += "\r\n";
  return line;
}

// Hidden and system files do not count as existing, as everywhere in the tool.
bool ordinaryFileExists(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

}  // namespace

void LOGFILE(const std::string& fileName, const std::vector<std::string>& texts) {
  const std::string line = buildLine(texts);

  if (!ordinaryFileExists(fileName)) {
    // CREATE_NEW: a hidden log that failed the test above keeps its content.
    HANDLE created = CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) CloseHandle(created);
  }

  // Deny none: another program may read (or even write) the log while we run.
  HANDLE file = CreateFileA(fileName.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;  // the line is lost, silently, by design

  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

void logLine(const std::string& text) {
  phaseMark(text);
  LOGFILE("Izlaz.log", {text});
}

}  // namespace dorvest
