/*
 * Holds the toolkit's system-independent checks and messages and the four process-wide states both
 * toolkits share: language, whether releasing the main window ends the process, the last pointer
 * position and the count of open timed boxes. The argument helpers turn a plat::Value into a
 * string, row, option, progress or row of cells, or raise naming the window, control and
 * operation. The raising helpers are declared [[noreturn]], so callers may go on as if the check
 * passed. The public GETPROPERTY, SETPROPERTY and DOMETHOD resolve the window, then the control
 * when one is named, and hand over to the system half in toolkit_system.h.
 */
#include "platform/ui/toolkit_shared.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/error.h"
#include "platform/ui/toolkit_system.h"

namespace plat::ui {
namespace detail {
namespace {

// key -> {English, Croatian}. The Croatian words need no letters outside ASCII.
struct Texts {
  const char* en;
  const char* hr;
};
// Built once, on the first call, as a function-local static. Keys are matched exactly, letter case
// included, unlike window and control names.
const std::map<std::string, Texts>& texts() {
  static const std::map<std::string, Texts> t = {
      {"box.plain", {"Attention", "Poruka"}},
      {"box.question", {"Confirm", "Potvrda"}},
      {"box.info", {"Information", "Informacija"}},
      {"box.stop", {"Stop", "Stop"}},
      {"box.exclamation", {"Alert", "Upozorenje"}},
      {"file.title", {"Open", "Otvaranje datoteke"}},
  };
  return t;
}

// Set only by setToolkitLanguage; toolkitText picks the hr column while it is true.
bool g_croatian = false;
// Starts true; only setMainReleaseEndsProcess changes it.
bool g_mainReleaseEndsProcess = true;
// Written by recordMousePosition and read by _MOUSEROW and _MOUSECOL. Both stay 0 until the first
// recorded move.
int g_mouseRow = 0;
int g_mouseCol = 0;
// A count rather than a flag, so nested TimedBoxScope objects keep active() true until the
// outermost one ends.
int g_timedBoxes = 0;

// Used only in messages. For example, "Form" and "grid_1" give "Form.grid_1".
std::string controlName(const std::string& window, const std::string& control) { return window + "." + control; }

}  // namespace

// Only the 26 ASCII letters change, so bytes above 127 pass through unchanged. For example,
// "grid_1" becomes "GRID_1". The string is taken by value, so the caller's copy is left as it was.
std::string upperAscii(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

// Letter case is ignored for ASCII only, so "Form" and "FORM" match, while letters outside ASCII
// must match byte for byte.
bool sameName(const std::string& a, const std::string& b) { return upperAscii(a) == upperAscii(b); }

// The checks run in this order and the first that fails raises, so a window with no name is
// reported before a taken one. Each control is compared with every earlier one, and the later of a
// clashing pair is named. For example, "label1" followed by "LABEL1" raises with "LABEL1".
void checkNewWindow(const WindowDef& def, const std::vector<ControlDef>& controls, bool nameTaken,
                    bool mainExists) {
  if (def.name.empty()) plat::raise(ErrorKind::InvalidArgument, "a window needs a name", "defineWindow");
  if (nameTaken)
    plat::raise(ErrorKind::InvalidArgument, "window \"" + def.name + "\" is already defined", "defineWindow");
  if (def.kind == WindowKind::Main && mainExists)
    plat::raise(ErrorKind::InvalidArgument, "a main window is already defined", "defineWindow");
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (sameName(controls[i].name, controls[j].name))
        plat::raise(ErrorKind::InvalidArgument,
                    "control \"" + controls[i].name + "\" is defined twice in window \"" + def.name + "\"",
                    "defineWindow");
}

void ownerNotDefined(const std::string& owner) {
  plat::raise(ErrorKind::InvalidArgument, "owner window \"" + owner + "\" is not defined", "defineWindow");
}

void windowNotDefined(const std::string& window, const char* operation) {
  plat::raise(ErrorKind::InvalidArgument, "window \"" + window + "\" is not defined", operation);
}

void controlNotDefined(const std::string& window, const std::string& control, const char* operation) {
  plat::raise(ErrorKind::InvalidArgument, "control \"" + control + "\" is not defined in window \"" + window + "\"",
              operation);
}

void unknownWindowProperty(const std::string& window, const std::string& property, const char* operation) {
  plat::raise(ErrorKind::InvalidArgument,
              "window \"" + window + "\" has no property or method \"" + property + "\"", operation);
}

void badWindowValue(const std::string& window, const std::string& property, const char* wanted,
                    const char* operation) {
  // TypeMismatch is kept for values of the wrong kind. Unknown names and values out of range raise
  // InvalidArgument.
  plat::raise(ErrorKind::TypeMismatch,
              "property \"" + property + "\" of window \"" + window + "\" must be " + wanted, operation);
}

void unknownControlProperty(const std::string& window, const std::string& control, const std::string& property,
                            const char* operation) {
  plat::raise(ErrorKind::InvalidArgument,
              "control " + controlName(window, control) + " has no property or method \"" + property + "\"",
              operation);
}

void badControlValue(const std::string& window, const std::string& control, const std::string& property,
                     const char* wanted, const char* operation) {
  plat::raise(ErrorKind::TypeMismatch,
              "property \"" + property + "\" of " + controlName(window, control) + " needs " + wanted, operation);
}

// Nil is read as an empty text; any other value that is not a text raises.
std::string textArgument(const std::string& window, const std::string& control, const std::string& property,
                         const plat::Value& v, const char* operation) {
  if (v.isNil()) return {};
  if (!v.isChr()) badControlValue(window, control, property, "a text", operation);
  return v.chr();
}

// Raises TypeMismatch when the value is not a number, and InvalidArgument when it is not a whole
// row number from 1 to rowCount. With rowCount 0, every row is refused.
int rowArgument(const std::string& window, const std::string& control, const std::string& what,
                const plat::Value& v, std::size_t rowCount, const char* operation) {
  if (!v.isNum()) badControlValue(window, control, what, "a row number", operation);
  double n = v.num();
  int count = static_cast<int>(rowCount);
  // The range test is written negated, so NaN fails it too, since every comparison with NaN is
  // false. With 6 rows, 7 raises "row 7 of Form.grid_1 does not exist (6 rows)". A value of 2.5
  // passes the range test but fails the whole-number test.
  if (!(n >= 1 && n <= count) || n != std::floor(n))
    plat::raise(ErrorKind::InvalidArgument,
                "row " + std::to_string(static_cast<long long>(n)) + " of " + controlName(window, control) +
                    " does not exist (" + std::to_string(count) + " rows)",
                operation);
  return static_cast<int>(n);
}

int optionArgument(const std::string& window, const std::string& control, const plat::Value& v,
                   std::size_t optionCount, const char* operation) {
  if (!v.isNum()) badControlValue(window, control, "value", "an option number", operation);
  double n = v.num();
  // 0 is allowed and means no option. NaN fails the whole-number test, since NaN != NaN. With 2
  // options, 3 raises.
  if (n < 0 || n > static_cast<double>(optionCount) || n != std::floor(n))
    plat::raise(ErrorKind::InvalidArgument,
                "option " + std::to_string(static_cast<long long>(n)) + " of " + controlName(window, control) +
                    " does not exist",
                operation);
  return static_cast<int>(n);
}

int progressArgument(const std::string& window, const std::string& control, const plat::Value& v,
                     const char* operation) {
  if (!v.isNum()) badControlValue(window, control, "value", "a number", operation);
  // Clamped first, then truncated toward zero: 37.9 gives 37, -5 gives 0 and 250 gives 100.
  return static_cast<int>(std::clamp(v.num(), 0.0, 100.0));
}

// Nil cells become empty texts, and any other cell that is not a text raises for the whole row. An
// empty array gives an empty row.
GridRow rowArgumentCells(const std::string& window, const std::string& control, const plat::Value& v,
                         const char* operation) {
  if (!v.isArray()) badControlValue(window, control, "item", "an array of texts", operation);
  GridRow row;
  for (const plat::Value& cell : v.array()) {
    if (cell.isNil()) row.emplace_back();
    else if (cell.isChr()) row.push_back(cell.chr());
    else badControlValue(window, control, "item", "an array of texts", operation);
  }
  return row;
}

plat::Value itemCells(const GridRow& row, std::size_t columns) {
  plat::Array cells;
  // Taking the larger of the two pads short rows with "" up to the column count but never cuts a
  // longer row. A row of two texts with 3 columns gives three cells, the last one "".
  std::size_t n = std::max(row.size(), columns);
  for (std::size_t i = 0; i < n; ++i) cells.push_back(plat::Value::chr(i < row.size() ? row[i] : std::string()));
  return plat::Value::array(std::move(cells));
}

// The function is called once per row, with its 1-based number. With no function, every row gets
// kDefaultColour and no call is made.
std::vector<int> rowColours(const RowColourFunction& colour, const std::vector<GridRow>& rows) {
  std::vector<int> colours(rows.size(), kDefaultColour);
  if (!colour) return colours;
  for (std::size_t i = 0; i < rows.size(); ++i) colours[i] = colour(rows[i], static_cast<int>(i) + 1);
  return colours;
}

const char* toolkitText(const char* key) {
  auto it = texts().find(key);
  // An unknown key gives an empty text, never null, so callers may pass the result straight on.
  if (it == texts().end()) return "";
  return g_croatian ? it->second.hr : it->second.en;
}

bool mainReleaseEndsProcess() { return g_mainReleaseEndsProcess; }

// The local shared_ptr is dropped on return, so the reference stays valid only while some other
// owner keeps the window. SETPROPERTY and DOMETHOD use keptWindowOrRaise for that reason.
Window& windowOrRaise(const std::string& name, const char* operation) {
  std::shared_ptr<Window> w = findWindow(name);
  if (!w) windowNotDefined(name, operation);
  return *w;
}

Control& controlOrRaise(Window& window, const std::string& name, const char* operation) {
  Control* c = findControl(window, name);
  // The window's own stored name goes into the message rather than the spelling the caller used.
  if (!c) controlNotDefined(windowName(window), name, operation);
  return *c;
}

// x is stored as the column and y as the row.
void recordMousePosition(int x, int y) {
  g_mouseCol = x;
  g_mouseRow = y;
}

}  // namespace detail

using namespace detail;

// Only kind, name, geometry and caption are set. Every other field keeps the default that
// ControlDef gives it.
ControlDef controlDef(ControlKind kind, std::string name, int x, int y, int w, int h, std::string caption) {
  ControlDef c;
  c.kind = kind;
  c.name = std::move(name);
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.caption = std::move(caption);
  return c;
}

// rfind at position 0 is a prefix test: "hr" and "HR852" select Croatian, while "EN" selects
// English.
void setToolkitLanguage(const std::string& language) { g_croatian = upperAscii(language).rfind("HR", 0) == 0; }

void setMainReleaseEndsProcess(bool ends) { g_mainReleaseEndsProcess = ends; }

namespace {

// The window a call changes, held for the length of the call: a handler the
// change runs may release it.
std::shared_ptr<Window> keptWindowOrRaise(const std::string& name, const char* operation) {
  std::shared_ptr<Window> w = findWindow(name);
  if (!w) windowNotDefined(name, operation);
  return w;
}

}  // namespace

plat::Value GETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                        const plat::Value& arg) {
  // The window is resolved before the control, so an undefined window is reported even when the
  // control name is wrong too. Reads hold no extra ownership.
  Window& w = windowOrRaise(window, "GETPROPERTY");
  // Window properties take no argument; arg reaches only control getters.
  if (control.empty()) return getWindowProperty(w, property);
  return getControlProperty(w, controlOrRaise(w, control, "GETPROPERTY"), property, arg);
}

void SETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                 const plat::Value& value, const plat::Value& arg) {
  std::shared_ptr<Window> keep = keptWindowOrRaise(window, "SETPROPERTY");
  // Returning the void call ends the window branch without going on to the control lookup.
  if (control.empty()) return setWindowProperty(*keep, property, value);
  setControlProperty(*keep, controlOrRaise(*keep, control, "SETPROPERTY"), property, value, arg);
}

void DOMETHOD(const std::string& window, const std::string& control, const std::string& method,
              const plat::Value& arg) {
  std::shared_ptr<Window> keep = keptWindowOrRaise(window, "DOMETHOD");
  // Window methods take no argument, so arg is ignored when no control is named.
  if (control.empty()) return windowMethod(*keep, method);
  controlMethod(*keep, controlOrRaise(*keep, control, "DOMETHOD"), method, arg);
}

int _MOUSEROW() { return g_mouseRow; }
int _MOUSECOL() { return g_mouseCol; }

// Every constructor is paired with the destructor's decrement, so the count is back to zero once
// all scopes end.
TimedBoxScope::TimedBoxScope() { ++g_timedBoxes; }
TimedBoxScope::~TimedBoxScope() { --g_timedBoxes; }
bool TimedBoxScope::active() { return g_timedBoxes > 0; }

}  // namespace plat::ui
