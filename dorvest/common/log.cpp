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
#include "dorvest/common/log.h"

#include "dorvest/common/clock_text.h"
#include "dorvest/common/phase_times.h"
#include "platform/os/directory.h"
#include "platform/os/file.h"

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

// Any file at all of that name, hidden and system files included.
bool anyFileNamed(const std::string& name) {
  for (const plat::DirEntry& e : plat::DIRECTORY(name, "HS"))
    if (!e.isFolder()) return true;
  return false;
}

// Deny none: another program may read (or even write) the log while we run.
// A log that is not there is made; one that is there but cannot be opened
// (read-only, held without sharing, hidden and refused) is never made anew,
// so its content stays. The file layer refuses a read-write open of a
// read-only file itself, also where the system would let it through.
plat::File openForAppending(const std::string& fileName) {
  try {
    return plat::File::open(fileName, plat::FileAccess::ReadWrite, plat::FileShare::DenyNone);
  } catch (const plat::OsError&) {
    if (anyFileNamed(fileName)) throw;
  }
  return plat::File::create(fileName, plat::FileShare::DenyNone);
}

}  // namespace

void LOGFILE(const std::string& fileName, const std::vector<std::string>& texts) {
  const std::string line = buildLine(texts);
  try {
    plat::File file = openForAppending(fileName);
    file.writeAt(file.size(), line.data(), line.size());
    file.close();
  } catch (const plat::RuntimeError&) {
    // the line is lost, silently, by design
  }
}

void logLine(const std::string& text) {
  phaseMark(text);
  LOGFILE("Izlaz.log", {text});
}

}  // namespace dorvest
