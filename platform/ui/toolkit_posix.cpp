// The headless twin of the window toolkit (native builds; see toolkit.h):
// windows and controls kept as data, with the properties and methods the
// Win32 toolkit has, and the same lifecycle and handlers. The checks and
// their errors are the shared ones (toolkit_shared.h).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/error_handler.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_headless.h"
#include "platform/ui/toolkit_shared.h"
#include "platform/ui/toolkit_system.h"

namespace plat::ui {
namespace detail {

// Headless control: the state the Win32 toolkit keeps in system windows is held here as plain
// fields. makeControl fills it from def, and the property and method functions below read and
// write it directly.
struct Control {
  ControlDef def;
  std::string text;                    // the window text: caption, label/edit/button value
  std::vector<std::string> options;    // radio group: the option texts
  bool checked = false;                // check box
  int option = 0;                      // radio group: 1-based, 0 none
  int progress = 0;                    // progress bar
  std::vector<GridRow> rows;           // grid
  // Kept the same length as rows. makeControl, DELETEITEM, ADDITEM and DELETEALLITEMS all change
  // both vectors together, and setValue replaces the whole vector.
  std::vector<bool> selected;          // grid: per row
  std::vector<int> rowColours;         // grid: cached per row
  bool visible = true;
  bool enabled = true;
  int x = 0, y = 0, w = 0, h = 0;      // client coordinates
};

// The registry holds a shared_ptr to every live window. releaseWindow and ACTIVATEWINDOW take
// another one, so a handler that releases its own window does not free the object while it is
// still in use.
struct Window : std::enable_shared_from_this<Window> {
  WindowDef def;  // def.controls is moved into `controls`
  std::vector<std::unique_ptr<Control>> controls;
  std::string title;
  int x = 0, y = 0, w = 0, h = 0;      // screen position and outer size
  bool visible = false;
  bool enabled = true;
  bool releasing = false;
  // Weak pointers, so a window that is released while a modal window is up is not kept alive by
  // that modal window. Only windows still alive are enabled again.
  std::vector<std::weak_ptr<Window>> disabledForModal;
};

namespace {

// The screen a headless window is centred on.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// A radio group defined with a height of 0 or less gets this height; for example, radio1 in the
// test is defined with 0 and reads back 20.
constexpr int kDefaultOptionHeight = 20;

// Every defined window, in the order defined. A window's name stays taken until forgetWindow drops
// its entry here.
std::vector<std::shared_ptr<Window>>& registry() {
  static std::vector<std::shared_ptr<Window>> windows;
  return windows;
}

// Set by ACTIVATEWINDOW and by the SETFOCUS method. It is weak so that it never keeps a released
// window alive.
std::weak_ptr<Window>& activeWindow() {
  static std::weak_ptr<Window> active;
  return active;
}

std::shared_ptr<Window> mainWindow() {
  for (auto& w : registry())
    if (w->def.kind == WindowKind::Main) return w;
  return nullptr;
}

// Removing the entry drops the registry's shared_ptr. If nothing else holds the window, the object
// is destroyed inside this call.
void forgetWindow(Window* window) {
  auto& r = registry();
  r.erase(std::remove_if(r.begin(), r.end(), [&](const auto& w) { return w.get() == window; }), r.end());
}

// An empty handler is skipped.
void runGuarded(const Handler& h) {
  if (h) plat::guarded(h);
}

// _exit skips atexit handlers and stdio's own flushing, so every C stream is flushed first. The
// exit status is always 0.
[[noreturn]] void endProcess() {
  std::fflush(nullptr);
  _exit(0);
}

// The releasing flag makes a second release a no-op, for example one made from inside onRelease.
// keep holds the object alive past forgetWindow. Order: onRelease runs first, then the main window
// may end the process, then the windows disabled for a modal window are enabled again, and last
// the name is freed.
void releaseWindow(Window& w) {
  if (w.releasing) return;
  w.releasing = true;
  std::shared_ptr<Window> keep = w.shared_from_this();
  runGuarded(w.def.onRelease);
  // When the process ends here, the registry entry and the disabled windows are left as they are.
  if (w.def.kind == WindowKind::Main && mainReleaseEndsProcess()) endProcess();
  for (auto& weak : w.disabledForModal)
    if (auto other = weak.lock()) other->enabled = true;
  w.disabledForModal.clear();
  forgetWindow(&w);
}

// Where the real loop would wait for the operator: recorded, and the window
// closed as its close box would close it.
void closeWaitingWindow(Window& w) {
  // A box log line of the form WINDOW, operator, close, title, name; for example
  // "WINDOW\toperator\tclose\tQOR: Venkor v1.1\tForm".
  recordHeadless("WINDOW", "operator", "close", w.title, w.def.name);
  releaseWindow(w);
}

// ---- controls

const char* const kOp = "SETPROPERTY";

// Checks the value against the control's kind using the shared argument helpers, then stores it.
// operation names the caller in the error text; makeControl passes "defineWindow" as its
// operation.
void setValue(Window& w, Control& c, const plat::Value& v, const char* operation) {
  const std::string& wn = w.def.name;
  const std::string& cn = c.def.name;
  switch (c.def.kind) {
    case ControlKind::CheckBox:
      if (!v.isLogical()) badControlValue(wn, cn, "value", "a logical", operation);
      c.checked = v.logical();
      return;
    case ControlKind::Label:
    case ControlKind::Hyperlink:
    case ControlKind::EditBox:
    case ControlKind::Button:
    case ControlKind::OwnerDrawButton:
      c.text = textArgument(wn, cn, "value", v, operation);
      return;
    case ControlKind::RadioGroup:
      c.option = optionArgument(wn, cn, v, c.options.size(), operation);
      return;
    case ControlKind::ProgressBar:
      c.progress = progressArgument(wn, cn, v, operation);
      return;
    case ControlKind::Grid: {
      if (!v.isArray()) badControlValue(wn, cn, "value", "an array of row numbers", operation);
      // The selection is built in a fresh vector, so it replaces the old one rather than adding to
      // it. A row number refused partway through leaves the old selection as it was. Duplicate row
      // numbers set the same flag; {4, 2} on 5 rows marks indices 3 and 1.
      std::vector<bool> selected(c.rows.size(), false);
      for (const plat::Value& p : v.array())
        selected[static_cast<size_t>(rowArgument(wn, cn, "value", p, c.rows.size(), operation) - 1)] = true;
      c.selected = std::move(selected);
      return;
    }
    case ControlKind::Frame:
      c.def.caption = textArgument(wn, cn, "value", v, operation);
      return;
  }
}

// The reverse of setValue. A grid returns its selected row numbers 1-based and in ascending order,
// because it scans the rows in order; the selection {4, 2} reads back as {2, 4}.
plat::Value getValue(const Control& c) {
  switch (c.def.kind) {
    case ControlKind::Label:
    case ControlKind::Hyperlink:
    case ControlKind::EditBox:
    case ControlKind::Button:
    case ControlKind::OwnerDrawButton:
      return plat::Value::chr(c.text);
    case ControlKind::CheckBox:
      return plat::Value::logical(c.checked);
    case ControlKind::RadioGroup:
      return plat::Value::num(c.option);
    case ControlKind::ProgressBar:
      return plat::Value::num(c.progress);
    case ControlKind::Grid: {
      plat::Array positions;
      for (size_t i = 0; i < c.selected.size(); ++i)
        if (c.selected[i]) positions.push_back(plat::Value::num(static_cast<double>(i + 1)));
      return plat::Value::array(std::move(positions));
    }
    case ControlKind::Frame:
      return plat::Value::chr(c.def.caption);
  }
  // Reached only for a kind not listed above, and then returns a default Value.
  return {};
}

// Copies the position and size from def and fills the state for the control's kind. A non-nil
// def.value is then applied through setValue, so it overrides the defaults: a radio group's option
// 1, or a caption used as text. Enabled and visible are applied last.
void makeControl(Window& w, Control& c) {
  const ControlDef& d = c.def;
  c.x = d.x;
  c.y = d.y;
  c.w = d.w;
  c.h = d.kind == ControlKind::RadioGroup && d.h <= 0 ? kDefaultOptionHeight : d.h;
  switch (d.kind) {
    case ControlKind::Grid:
      c.rows = std::move(c.def.rows);
      // A moved-from vector is left in a valid but unspecified state; clearing it ensures def
      // keeps no copy of the rows.
      c.def.rows.clear();
      c.selected.assign(c.rows.size(), false);
      c.rowColours = rowColours(c.def.rowColour, c.rows);
      break;
    case ControlKind::RadioGroup:
      c.options = d.options;
      // A radio group starts on option 1, or on 0 (no option) when it has no options.
      c.option = c.options.empty() ? 0 : 1;
      break;
    case ControlKind::ProgressBar:
    case ControlKind::Frame:
      break;
    default:
      c.text = d.caption;
      break;
  }
  if (!d.value.isNil()) setValue(w, c, d.value, "defineWindow");
  c.enabled = d.enabled;
  c.visible = d.visible;
}

// The texts the real toolkit keeps in the control's system window.
bool hasWindowText(const Control& c) {
  // Grids and frames keep their caption in def.caption. A radio group has window text only when it
  // has at least one option, which lets CAPTION read options.front() below.
  if (c.def.kind == ControlKind::Grid || c.def.kind == ControlKind::Frame) return false;
  return c.def.kind != ControlKind::RadioGroup || !c.options.empty();
}

}  // namespace

std::shared_ptr<Window> findWindow(const std::string& name) { return windowNamed(registry(), name); }
Control* findControl(Window& window, const std::string& name) { return controlNamed(window, name); }
const std::string& windowName(const Window& window) { return window.def.name; }

// The property name is upper-cased, so matching ignores case. The common properties are tried
// first, then the properties only a grid has; anything else is refused by unknownControlProperty.
plat::Value getControlProperty(Window& w, Control& c, const std::string& property, const plat::Value& arg) {
  const char* op = "GETPROPERTY";
  std::string p = upperAscii(property);
  if (p == "VALUE") return getValue(c);
  if (p == "ENABLED") return plat::Value::logical(c.enabled);
  if (p == "VISIBLE") return plat::Value::logical(c.visible);
  if (p == "CAPTION") {
    if (!hasWindowText(c)) return plat::Value::chr(c.def.caption);
    return plat::Value::chr(c.def.kind == ControlKind::RadioGroup ? c.options.front() : c.text);
  }
  if (p == "COL") return plat::Value::num(c.x);
  if (p == "ROW") return plat::Value::num(c.y);
  if (p == "WIDTH") return plat::Value::num(c.w);
  if (p == "HEIGHT") return plat::Value::num(c.h);
  if (c.def.kind == ControlKind::Grid) {
    if (p == "ITEMCOUNT") return plat::Value::num(static_cast<double>(c.rows.size()));
    // rowArgument checks that the row number lies in 1..row count before it is used as an index.
    // itemCells pads the row to the column count; a 2-cell row in a 3-column grid reads back with
    // an empty third cell.
    if (p == "ITEM")
      return itemCells(c.rows[static_cast<size_t>(rowArgument(w.def.name, c.def.name, "item", arg, c.rows.size(), op) - 1)],
                       c.def.columns.size());
  }
  unknownControlProperty(w.def.name, c.def.name, property, op);
}

// Built like getControlProperty, but every value is checked against the expected type before it is
// stored.
void setControlProperty(Window& w, Control& c, const std::string& property, const plat::Value& value,
                        const plat::Value& arg) {
  const char* op = kOp;
  const std::string& wn = w.def.name;
  const std::string& cn = c.def.name;
  std::string p = upperAscii(property);
  if (p == "VALUE") return setValue(w, c, value, op);
  if (p == "ENABLED" || p == "VISIBLE") {
    if (!value.isLogical()) badControlValue(wn, cn, property, "a logical", op);
    (p == "ENABLED" ? c.enabled : c.visible) = value.logical();
    // Making a control visible processes pending messages, as the Win32 toolkit does. Here
    // PROCESSMESSAGES does nothing.
    if (p == "VISIBLE" && value.logical()) PROCESSMESSAGES();
    return;
  }
  if (p == "CAPTION") {
    std::string text = textArgument(wn, cn, property, value, op);
    // On a radio group, a caption sets every option's text to the same string.
    if (!hasWindowText(c)) c.def.caption = text;
    else if (c.def.kind == ControlKind::RadioGroup) std::fill(c.options.begin(), c.options.end(), text);
    else c.text = text;
    return;
  }
  if (p == "COL" || p == "ROW" || p == "WIDTH" || p == "HEIGHT") {
    if (!value.isNum()) badControlValue(wn, cn, property, "a number", op);
    (p == "COL" ? c.x : p == "ROW" ? c.y : p == "WIDTH" ? c.w : c.h) = static_cast<int>(value.num());
    return;
  }
  if (c.def.kind == ControlKind::Grid && p == "ITEM") {
    int n = rowArgument(wn, cn, "item", arg, c.rows.size(), op);
    c.rows[static_cast<size_t>(n - 1)] = rowArgumentCells(wn, cn, value, op);
    // Every row's colour is computed again, since the colour callback is given the row number.
    c.rowColours = rowColours(c.def.rowColour, c.rows);
    return;
  }
  unknownControlProperty(wn, cn, property, op);
}

// SETFOCUS does nothing here, and REFRESH only recomputes grid colours. DELETEITEM erases the row
// and its selection flag together, so the selections below move up with their rows: selected row 4
// becomes row 3 after row 2 is deleted. ADDITEM appends a row that is not selected.
void controlMethod(Window& w, Control& c, const std::string& method, const plat::Value& arg) {
  const char* op = "DOMETHOD";
  const std::string& wn = w.def.name;
  const std::string& cn = c.def.name;
  std::string m = upperAscii(method);
  if (m == "SETFOCUS") return;
  if (m == "REFRESH") {
    if (c.def.kind == ControlKind::Grid) c.rowColours = rowColours(c.def.rowColour, c.rows);
    return;
  }
  if (c.def.kind == ControlKind::Grid) {
    if (m == "DISABLEUPDATE" || m == "ENABLEUPDATE") return;  // nothing is drawn
    if (m == "DELETEITEM") {
      int n = rowArgument(wn, cn, "deleteitem", arg, c.rows.size(), op);
      c.rows.erase(c.rows.begin() + (n - 1));
      c.selected.erase(c.selected.begin() + (n - 1));
      c.rowColours = rowColours(c.def.rowColour, c.rows);
      return;
    }
    if (m == "ADDITEM") {
      c.rows.push_back(rowArgumentCells(wn, cn, arg, op));
      c.selected.push_back(false);
      c.rowColours = rowColours(c.def.rowColour, c.rows);
      return;
    }
    if (m == "DELETEALLITEMS") {
      c.rows.clear();
      c.selected.clear();
      c.rowColours.clear();
      return;
    }
  }
  unknownControlProperty(wn, cn, method, op);
}

// ---- windows

plat::Value getWindowProperty(Window& w, const std::string& property) {
  // Properties are matched case-insensitively. The window's state is read from the fields set by
  // defineWindow and setWindowProperty.
  std::string p = upperAscii(property);
  if (p == "TITLE") return plat::Value::chr(w.title);
  if (p == "VISIBLE") return plat::Value::logical(w.visible);
  if (p == "ENABLED") return plat::Value::logical(w.enabled);
  if (p == "COL") return plat::Value::num(w.x);
  if (p == "ROW") return plat::Value::num(w.y);
  if (p == "WIDTH") return plat::Value::num(w.w);
  if (p == "HEIGHT") return plat::Value::num(w.h);
  unknownWindowProperty(w.def.name, property, "GETPROPERTY");
}

// TITLE accepts only text, VISIBLE and ENABLED only logicals, and the four coordinates only
// numbers, truncated to int.
void setWindowProperty(Window& w, const std::string& property, const plat::Value& value) {
  const char* op = kOp;
  std::string p = upperAscii(property);
  if (p == "TITLE") {
    if (!value.isChr()) badWindowValue(w.def.name, property, "a text", op);
    w.title = value.chr();
    return;
  }
  if (p == "VISIBLE" || p == "ENABLED") {
    if (!value.isLogical()) badWindowValue(w.def.name, property, "a logical", op);
    (p == "ENABLED" ? w.enabled : w.visible) = value.logical();
    if (p == "VISIBLE" && value.logical()) PROCESSMESSAGES();
    return;
  }
  if (p == "COL" || p == "ROW" || p == "WIDTH" || p == "HEIGHT") {
    if (!value.isNum()) badWindowValue(w.def.name, property, "a number", op);
    (p == "COL" ? w.x : p == "ROW" ? w.y : p == "WIDTH" ? w.w : w.h) = static_cast<int>(value.num());
    return;
  }
  unknownWindowProperty(w.def.name, property, op);
}

void windowMethod(Window& w, const std::string& method) {
  std::string m = upperAscii(method);
  if (m == "CENTER" || m == "CENTRE") {
    // Centres on the fixed 1024x768 screen. A 620x380 window goes to column 202 and row 194; a
    // window wider than the screen gets a negative column.
    w.x = (kScreenWidth - w.w) / 2;
    w.y = (kScreenHeight - w.h) / 2;
    return;
  }
  if (m == "RELEASE") return releaseWindow(w);
  if (m == "REFRESH") return;
  if (m == "SETFOCUS") {
    // weak_from_this, so making a window active does not keep it alive.
    activeWindow() = w.weak_from_this();
    return;
  }
  unknownWindowProperty(w.def.name, method, "DOMETHOD");
}

}  // namespace detail

using namespace detail;

// checkNewWindow checks the name, the control names and the single main window before anything is
// registered, so a refused definition leaves no window behind. A non-main window's owner must
// already be defined. The window starts hidden and is registered before its controls are made.
void defineWindow(WindowDef def) {
  checkNewWindow(def, def.controls, findWindow(def.name) != nullptr, mainWindow() != nullptr);
  if (def.kind != WindowKind::Main && !def.owner.empty() && !findWindow(def.owner)) ownerNotDefined(def.owner);

  auto w = std::make_shared<Window>();
  // The controls are taken out before def is moved into the window, which leaves def.controls
  // empty as noted on Window::def.
  std::vector<ControlDef> controlDefs = std::move(def.controls);
  w->def = std::move(def);
  w->title = w->def.title;
  w->x = w->def.x;
  w->y = w->def.y;
  w->w = w->def.w;
  w->h = w->def.h;
  registry().push_back(w);
  for (ControlDef& cd : controlDefs) {
    auto c = std::make_unique<Control>();
    c->def = std::move(cd);
    Control& ref = *c;
    // The window owns each control before makeControl runs, so the control's address in ref stays
    // valid.
    w->controls.push_back(std::move(c));
    makeControl(*w, ref);
  }
}

bool ISWINDOWDEFINED(const std::string& window) { return findWindow(window) != nullptr; }

// A modal window disables every other window that is visible and enabled, and records them so
// releaseWindow can enable them again. The window is then shown, made active, and its onInit is
// run. A main or modal window is then closed as its close box would close it. This is skipped if
// onInit released it or if the name now belongs to a different window.
void ACTIVATEWINDOW(const std::string& name) {
  // The shared_ptr holds the window across onInit, which may release it.
  std::shared_ptr<Window> w = windowOrRaise(name, "ACTIVATEWINDOW").shared_from_this();
  if (w->def.kind == WindowKind::Modal) {
    for (auto& other : registry())
      if (other != w && other->visible && other->enabled) {
        other->enabled = false;
        w->disabledForModal.push_back(other);
      }
  }
  w->visible = true;
  activeWindow() = w;
  runGuarded(w->def.onInit);
  // A main or modal window's loop now waits for the operator, who never comes.
  if ((w->def.kind == WindowKind::Main || w->def.kind == WindowKind::Modal) && !w->releasing && findWindow(name) == w)
    closeWaitingWindow(*w);
}

// No input and no quit request ever comes: there is nothing to dispatch.
void PROCESSMESSAGES() {}

// In the headless toolkit the handle is the address of the Window or Control object. An empty
// control name means the window itself.
void* nativeHandle(const std::string& window, const std::string& control) {
  Window& w = windowOrRaise(window, "nativeHandle");
  if (control.empty()) return &w;
  return &controlOrRaise(w, control, "nativeHandle");
}

}  // namespace plat::ui
