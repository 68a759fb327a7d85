// The headless boxes (native builds; see toolkit.h): nothing is shown and
// nothing waits. Each box is recorded in the box log and answered at once.
#include <cstdio>
#include <cstdlib>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_headless.h"
#include "platform/ui/toolkit_shared.h"

namespace plat::ui {
namespace detail {
namespace {

// Backslash, TAB, CR and LF written as \\ \t \r \n, so that a box is one line.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

enum class Buttons { Ok, OkCancel, YesNo, RetryCancel };

// The button an untimed box is answered with: VENKOR_HEADLESS_BOX_ANSWER
// "first" or "second", else the box's default button (what Enter presses).
bool answersFirst(bool defaultSecond) {
  const char* answer = std::getenv("VENKOR_HEADLESS_BOX_ANSWER");
  const std::string a = answer ? upperAscii(answer) : std::string();
  if (a == "FIRST") return true;
  if (a == "SECOND") return false;
  return !defaultSecond;
}

const char* buttonName(Buttons buttons, bool first) {
  switch (buttons) {
    case Buttons::Ok: return "OK";
    case Buttons::OkCancel: return first ? "OK" : "Cancel";
    case Buttons::YesNo: return first ? "Yes" : "No";
    case Buttons::RetryCancel: return first ? "Retry" : "Cancel";
  }
  return "OK";
}

// Records the box and gives true when its first button is the answer.
bool untimedBox(const char* what, Buttons buttons, const std::string& text, const std::optional<std::string>& title,
                const char* defaultTitleKey, BoxOptions options) {
  const bool first = buttons == Buttons::Ok || answersFirst(options.defaultSecond);
  recordHeadless(what, "operator", buttonName(buttons, first), title ? *title : toolkitText(defaultTitleKey), text);
  return first;
}

}  // namespace

void recordHeadless(const std::string& what, const std::string& wait, const std::string& answer,
                    const std::string& title, const std::string& text) {
  const char* path = std::getenv("VENKOR_HEADLESS_BOX_LOG");
  if (!path || !*path) return;
  std::FILE* log = std::fopen(path, "ab");
  if (!log) return;
  const std::string line =
      what + "\t" + wait + "\t" + answer + "\t" + escaped(title) + "\t" + escaped(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), log);
  std::fclose(log);
}

}  // namespace detail

using namespace detail;

void MSGBOX(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  untimedBox("MSGBOX", Buttons::Ok, text, title, "box.plain", options);
}

bool MSGYESNO(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  return untimedBox("MSGYESNO", Buttons::YesNo, text, title, "box.question", options);
}

bool MSGOKCANCEL(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  return untimedBox("MSGOKCANCEL", Buttons::OkCancel, text, title, "box.question", options);
}

bool MSGRETRYCANCEL(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  return untimedBox("MSGRETRYCANCEL", Buttons::RetryCancel, text, title, "box.question", options);
}

void MSGINFO(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  untimedBox("MSGINFO", Buttons::Ok, text, title, "box.info", options);
}

void MSGSTOP(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  untimedBox("MSGSTOP", Buttons::Ok, text, title, "box.stop", options);
}

void MSGEXCLAMATION(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  untimedBox("MSGEXCLAMATION", Buttons::Ok, text, title, "box.exclamation", options);
}

int timedMessageBox(void*, const std::string& text, const std::string& title, unsigned, unsigned milliseconds) {
  TimedBoxScope scope;
  recordHeadless("TIMED", std::to_string(milliseconds), "timeout", title, text);
  return 0;
}

plat::Value GETFILE(const std::vector<FileFilter>&, const std::string& title, const std::string&, bool multiSelect,
                    bool) {
  recordHeadless("GETFILE", "operator", "cancel", title.empty() ? std::string(toolkitText("file.title")) : title, "");
  if (multiSelect) return plat::Value::array({});
  return plat::Value::chr("");
}

}  // namespace plat::ui
