// Timed message boxes (see msgt.h). Each timed box lives through: timer
// started, box shown, box closed (by a button or by the timer's quit request),
// timer stopped, quit request removed (the toolkit's timedMessageBox). Nothing
// outlives the call.
#include "dorvest/common/msgt.h"

#include <cmath>

#include "dorvest/core/path_split.h"
#include "platform/base/error.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

namespace {

// Non-text values, nil included, become the empty string, so a missing text or title shows as
// blank.
std::string textOrEmpty(const plat::Value& v) { return v.isChr() ? v.chr() : std::string(); }

// Only blank, TAB, CR and LF count as blank, and an empty string also counts.
bool emptyOrBlank(const std::string& s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// A whole, positive number of milliseconds that the system's timer accepts.
// Zero or negative times end the box as soon as its shortest timer allows.
unsigned wholeMilliseconds(const plat::Value& ms) {
  // Non-numbers count as zero, and fractions are cut toward zero: 2.9 gives 2 and 0.4 gives 0.
  double n = ms.isNum() ? std::trunc(ms.num()) : 0;
  // The test is negated so that NaN, which fails every comparison, also falls to 1 ms.
  if (!(n >= 1)) return 1;
  // Capped at the largest signed 32-bit value, so 3e9 ms becomes 2147483647.
  if (n > 0x7FFFFFFF) return 0x7FFFFFFF;
  return static_cast<unsigned>(n);
}

constexpr unsigned kRetryCancel = 0x1025;
constexpr unsigned kOkCancel = 0x1021;
constexpr unsigned kYesNo = 0x1024;
constexpr unsigned kYesNoDefaultNo = 0x1124;
constexpr unsigned kInfo = 0x1040;
constexpr unsigned kStop = 0x1010;
constexpr unsigned kExclamation = 0x1030;
constexpr unsigned kPlain = 0x1000;

// Passes the toolkit's box result back as a number, which the kinds with buttons return.
plat::Value withButtons(const plat::Value& text, const plat::Value& title, const plat::Value& ms, unsigned style) {
  return plat::Value::num(C_T_TIMEDBOX(nullptr, textOrEmpty(text), textOrEmpty(title), style, wholeMilliseconds(ms)));
}

// Shows the box the same way, but drops its result and returns nil.
plat::Value withoutButtons(const plat::Value& text, const plat::Value& title, const plat::Value& ms, unsigned style) {
  C_T_TIMEDBOX(nullptr, textOrEmpty(text), textOrEmpty(title), style, wholeMilliseconds(ms));
  return {};
}

}  // namespace

int C_T_TIMEDBOX(void* owner, const std::string& text, const std::string& title, unsigned style, unsigned ms) {
  return plat::ui::timedMessageBox(owner, text, title, style, ms);
}

plat::Value C_T_MSGRETRYCANCEL(const plat::Value& text, const plat::Value& title, const plat::Value& ms) {
  return withButtons(text, title, ms, kRetryCancel);
}
plat::Value C_T_MSGOKCANCEL(const plat::Value& text, const plat::Value& title, const plat::Value& ms) {
  return withButtons(text, title, ms, kOkCancel);
}
plat::Value C_T_MSGYESNO(const plat::Value& text, const plat::Value& title, const plat::Value& ms) {
  return withButtons(text, title, ms, kYesNo);
}
plat::Value C_T_MSGYESNO_ID(const plat::Value& text, const plat::Value& title, const plat::Value& ms) {
  return withButtons(text, title, ms, kYesNoDefaultNo);
}
plat::Value C_T_MSGBOX(const plat::Value& text, const plat::Value& title, const plat::Value& ms) {
  return withoutButtons(text, title, ms, kPlain);
}
plat::Value C_T_MSGINFO(const plat::Value& text, const plat::Value& title, const plat::Value& ms) {
  return withoutButtons(text, title, ms, kInfo);
}
plat::Value C_T_MSGSTOP(const plat::Value& text, const plat::Value& title, const plat::Value& ms) {
  return withoutButtons(text, title, ms, kStop);
}
plat::Value C_T_MSGEXCLAMATION(const plat::Value& text, const plat::Value& title, const plat::Value& ms) {
  return withoutButtons(text, title, ms, kExclamation);
}

// The timed call MSGT(seconds, text, title, kind) goes through C_T_TIMEDBOX, and the untimed call
// MSGT(text, title, kind) goes to the toolkit's plain boxes. Kinds with buttons return a logical
// when untimed and the box's number when timed, and kinds without buttons return nil.
plat::Value MSGT(const plat::Value& first, const plat::Value& second, const plat::Value& third,
                 const plat::Value& fourth) {
  plat::Value result = plat::Value::num(0);
  bool untimed = false;

  // Defaults first, then the untimed form moves the arguments down one place:
  // that is why its missing kind is "" rather than "MSGBOX".
  plat::Value text = second.isNil() ? plat::Value::chr("") : second;
  plat::Value title = third.isNil() ? plat::Value::chr("") : third;
  plat::Value kindValue = fourth.isNil() ? plat::Value::chr("MSGBOX") : fourth;
  // For MSGT("Hi", "T", "INFO") the defaults first give text "T", title "INFO" and kind "MSGBOX";
  // the shift then makes text "Hi", title "T" and kind "INFO". With MSGT("Hi") alone the kind
  // becomes "", which also ends in the plain box.
  if (first.isChr()) {
    kindValue = title;
    title = text;
    text = first;
    untimed = true;
  } else if (!first.isNum()) {
    plat::raise(plat::ErrorKind::InvalidArgument, "MSGT needs a number of seconds or a text first", "MSGT");
  }
  std::string kind = upperAsciiLetters(textOrEmpty(kindValue));

  std::string shown = textOrEmpty(text);
  // The notice is appended, not substituted, so "  " becomes "  Empty string!". text is rebuilt
  // too, because the timed path reads text rather than shown.
  if (emptyOrBlank(shown)) {
    shown += "Empty string!";
    text = plat::Value::chr(shown);
  }

  // Here an unknown kind shows the plain box and returns the starting 0, while the timed path's
  // plain box returns nil.
  if (untimed) {
    const std::string heading = textOrEmpty(title);
    namespace ui = plat::ui;
    if (kind == "RETRYCANCEL") result = plat::Value::logical(ui::MSGRETRYCANCEL(shown, heading));
    else if (kind == "OKCANCEL") result = plat::Value::logical(ui::MSGOKCANCEL(shown, heading));
    else if (kind == "YESNO") result = plat::Value::logical(ui::MSGYESNO(shown, heading));
    else if (kind == "YESNO_ID") result = plat::Value::logical(ui::MSGYESNO(shown, heading, {true, true}));
    else if (kind == "INFO") { ui::MSGINFO(shown, heading); result = {}; }
    else if (kind == "STOP") { ui::MSGSTOP(shown, heading); result = {}; }
    else if (kind == "EXCLAMATION") { ui::MSGEXCLAMATION(shown, heading); result = {}; }
    else ui::MSGBOX(shown, heading);
    return result;
  }

  // Seconds become milliseconds, so 1.5 gives 1500; wholeMilliseconds then trims and bounds the
  // value, so 0 or a negative count still shows the box for 1 ms.
  plat::Value ms = plat::Value::num(first.num() * 1000);
  if (kind == "RETRYCANCEL") result = C_T_MSGRETRYCANCEL(text, title, ms);
  else if (kind == "OKCANCEL") result = C_T_MSGOKCANCEL(text, title, ms);
  else if (kind == "YESNO") result = C_T_MSGYESNO(text, title, ms);
  else if (kind == "YESNO_ID") result = C_T_MSGYESNO_ID(text, title, ms);
  else if (kind == "INFO") result = C_T_MSGINFO(text, title, ms);
  else if (kind == "STOP") result = C_T_MSGSTOP(text, title, ms);
  else if (kind == "EXCLAMATION") result = C_T_MSGEXCLAMATION(text, title, ms);
  else result = C_T_MSGBOX(text, title, ms);
  return result;
}

}  // namespace dorvest
