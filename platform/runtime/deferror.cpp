// The recording half of DEFERROR: the log entry, the log file, the box text.
#include "platform/runtime/deferror.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/os/atomic_file.h"
#include "platform/os/file.h"

namespace plat {

namespace {

constexpr std::uint32_t kFileNotFound = 2;  // ERROR_FILE_NOT_FOUND, and ENOENT in the POSIX twin
constexpr int kOpenAttempts = 20;           // another process adding its own entry holds the log briefly

std::string row(const char* label, const std::string& value) {
  return std::string("<tr><th>") + label + "</th><td>" + htmlEscape(value) + "</td></tr>\r\n";
}

// Reads the whole log; exists is false when it is missing. Raises OsError.
std::string readLog(const std::string& path, bool& exists) {
  File file;
  try {
    // Nobody may write while it is read: an older copy of the tool adds its entries in place.
    file = File::open(path, FileAccess::Read, FileShare::DenyWrite);
  } catch (const OsError& e) {
    if (e.code() != kFileNotFound) throw;
    exists = false;
    return {};
  }
  exists = true;
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

// The log with the entry added: over the tail when the log ends in it, else after everything.
std::string withEntry(std::string log, bool exists, const std::string& entry) {
  const std::string& tail = errorLogTail();
  if (!exists)
    log = errorLogHead();
  else if (log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0)
    log.resize(log.size() - tail.size());
  return log + entry + tail;
}

}  // namespace

std::string htmlEscape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\t':
      case '\r':
      case '\n':
        out += static_cast<char>(c);
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "[0x%02X]", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

const std::string& errorLogHead() {
  static const std::string head =
      "<!DOCTYPE html>\r\n"
      "<html>\r\n"
      "<head>\r\n"
      "<meta charset=\"windows-1250\"/>\r\n"
      "<title>ErrorLog</title>\r\n"
      "<style>body{font-family:sans-serif} div.error{margin:1em 0} th{text-align:left;padding-right:1em}"
      " td{white-space:pre-wrap}</style>\r\n"
      "</head>\r\n"
      "<body>\r\n"
      "<h1>Error log</h1>\r\n";
  return head;
}

const std::string& errorLogTail() {
  static const std::string tail = "</body>\r\n</html>\r\n";
  return tail;
}

std::string errorLogEntry(const ErrorInfo& info, const std::string& date, const std::string& time,
                          const std::string& program) {
  std::string s = "<div class=\"error\">\r\n<table>\r\n";
  s += row("Date", date);
  s += row("Time", time);
  s += row("Error", errorKindName(info.kind));
  s += row("Description", info.description);
  s += row("Operation", info.operation);
  s += row("File", info.file);
  s += row("System error", info.osCode ? std::to_string(info.osCode) : std::string());
  s += row("Program", program);
  s += "</table>\r\n</div>\r\n";
  return s;
}

bool appendErrorLog(const std::string& logPath, const std::string& entry) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    try {
      bool exists = false;
      std::string log = readLog(logPath, exists);
      writeFileAtomically(logPath, withEntry(std::move(log), exists, entry));
      return true;
    } catch (const OsError& e) {
      if (!e.isSharingViolation()) return false;
    } catch (const RuntimeError&) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string errorBoxText(const ErrorInfo& info) {
  std::string s = std::string(errorKindName(info.kind)) + ": " + info.description;
  if (!info.operation.empty()) s += "\r\n\r\nOperation: " + info.operation;
  if (!info.file.empty()) s += "\r\nFile: " + info.file;
  if (info.osCode) s += "\r\nSystem error: " + std::to_string(info.osCode);
  return s;
}

}  // namespace plat
