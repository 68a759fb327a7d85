// The window toolkit: windows and their controls defined as data (one table per
// window), then addressed by window name and control name. Names are compared
// without regard to letter case ("Form", "FORM" and "form" are one window).
//
// All of it runs on the one user-interface thread of the process. Texts are
// byte strings in the ANSI code page (Windows-1250 for this tool) and are
// handed to the system unchanged.
//
// Lifecycle of a window:
//   1. defineWindow(def)      creates it hidden, with every control of def.controls
//                             in table order; a window of that name must not exist.
//   2. ACTIVATEWINDOW(name)   shows it; what happens then depends on its kind:
//        Main   show, run onInit, then dispatch messages until the process ends
//               (returns only when the main window's release does not end the
//               process, see setMainReleaseEndsProcess, and it has been released);
//        Modal  disable every other toolkit window, show, run onInit, and return
//               when the window has been closed or released;
//        Child, Panel  show and make it the active window, run onInit, return.
//   3. DOMETHOD(name, "", "RELEASE") or the close box destroys it: onRelease runs
//      first; the name is free again at once. Releasing the main window runs its
//      onRelease and then ends the process with exit code 0 (the caller closes its
//      tables in onRelease); nothing after the release runs.
//
// Every handler runs through plat::guarded(): a RuntimeError that escapes a
// handler goes to the process error handler, never through a system frame.
//
// Quit requests: nothing in the tool posts one on purpose, so one that reaches
// the main loop or PROCESSMESSAGES is taken as the end of the program: the main
// window is released (its onRelease runs, then the process ends). A modal
// window's loop, like a system dialog's, closes the modal window and hands the
// request on to the loop below it. While a timed box is open (TimedBoxScope) a
// quit request belongs to that box: PROCESSMESSAGES leaves it queued and
// returns, so that the box's own loop takes it and ends the box.
//
// Native builds (no window system) have the headless twin (*_posix.cpp): every
// window and control is kept as data, and GETPROPERTY gives back what the
// Win32 toolkit gives for it (values, captions, titles, enabled and visible,
// positions and sizes, grid rows, item count and selection), with the same
// checks and errors. Handlers run as described above: onInit after the show,
// onRelease before the window goes, and releasing the main window ends the
// process with exit code 0. Nothing waits and no input ever comes, so:
//   - PROCESSMESSAGES does nothing; no key, click, pointer move or quit request
//     ever arrives;
//   - a main or modal window whose onInit has returned would now wait for the
//     operator: that wait is recorded and the window is closed as its close box
//     would close it (onRelease runs; for the main window the process ends);
//   - a timed box returns 0 at once, as after its time-out;
//   - an untimed box (MSGBOX, MSGYESNO, ...) returns at once with the button
//     VENKOR_HEADLESS_BOX_ANSWER names: "first" (OK, Yes, Retry) or "second"
//     (Cancel, No); unset, the box's default button, as Enter would answer it;
//   - GETFILE is cancelled; "Center" centres on a 1024 x 768 screen.
// With VENKOR_HEADLESS_BOX_LOG=<file> each box and each wait appends one line
// to that file, so that a test sees what would have held up a run:
//
//   | field  | content                                                        |
//   |--------|----------------------------------------------------------------|
//   | what   | MSGBOX, MSGYESNO, MSGOKCANCEL, MSGRETRYCANCEL, MSGINFO,        |
//   |        | MSGSTOP, MSGEXCLAMATION, TIMED, GETFILE, or WINDOW (a loop)    |
//   | wait   | "operator" (it would wait for someone), or a timed box's       |
//   |        | milliseconds                                                   |
//   | answer | OK, Cancel, Yes, No, Retry; "timeout"; "cancel"; "close"       |
//   | title  | as the box would show it (a default title filled in); a        |
//   |        | window's title                                                 |
//   | text   | the box's text; a window's name                                |
//
// Fields are separated by TAB and the line ends in LF; inside a field a
// backslash, TAB, CR and LF are written \\ \t \r \n.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/value.h"

namespace plat::ui {

using Handler = std::function<void()>;

// A colour as r + 256 g + 65536 b; kDefaultColour means "the system's colour".
constexpr int kDefaultColour = -1;
inline constexpr int rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

enum class ControlKind {
  Label,            // static text; "value" is its text
  RadioGroup,       // options stacked optionSpacing pixels apart; "value" 1-based option, 0 none
  CheckBox,         // "value" logical
  Button,           // push button; onClick
  OwnerDrawButton,  // push button drawn by the toolkit in default colours; onClick
  Grid,             // report list: headers, grid lines, full-row and multiple selection
  ProgressBar,      // horizontal, smooth, range 0..100; "value" 0..100
  EditBox,          // "value" its text
  Frame,            // a plain rectangle line, above the controls laid across it; no input
  Hyperlink,        // a label with a hand cursor that opens `address` through the shell
};

struct GridColumn {
  std::string header;
  int width = 0;
};

using GridRow = std::vector<std::string>;

// Background of a grid row, given the row's cells and its 1-based row number:
// r + 256 g + 65536 b, or kDefaultColour. The grid caches the colour per row and
// calls the function again for every row on "deleteitem" and "refresh".
using RowColourFunction = std::function<int(const GridRow& row, int rowNumber)>;

struct EditBoxStyle {
  bool multiLine = true;
  bool wantReturn = true;   // Enter starts a new line
  bool vScroll = true;
  bool hScroll = true;
  bool readOnly = false;
  int maxLength = 0;        // typing limit in characters, 0: the system's; never cuts text put in by "value"
};

struct ControlDef {
  ControlKind kind = ControlKind::Label;
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;  // client coordinates of the window; radio: w, h per option (h 0: 20)

  std::string caption;                  // label/hyperlink text, check box and button caption (a frame shows none)
  std::vector<std::string> options;     // radio group
  int optionSpacing = 25;               // radio group: pixels from one option's top to the next
  std::vector<GridColumn> columns;      // grid
  std::vector<GridRow> rows;            // grid
  RowColourFunction rowColour;          // grid; empty: default background
  std::string address;                  // hyperlink: what the shell opens on a click
  EditBoxStyle edit;                    // edit box

  // Initial state. `value` is applied as SETPROPERTY "value" would be, after the
  // control exists; nil leaves the kind's default (radio: option 1; check box:
  // unchecked; progress 0; label/edit: caption).
  plat::Value value;
  bool visible = true;
  bool enabled = true;

  int fontColour = kDefaultColour;
  int backColour = kDefaultColour;      // labels, check boxes, radio groups, hyperlinks
  std::string fontName;                 // empty: the toolkit's default, Arial
  int fontSize = 0;                     // points; 0: the default, 9

  Handler onClick;                      // buttons
};

// A control of `kind` named `name`, at x, y in its window, w by h pixels,
// with `caption`: the fields every definition gives; the caller adds the rest.
ControlDef controlDef(ControlKind kind, std::string name, int x, int y, int w, int h,
                      std::string caption = {});

enum class WindowKind { Main, Child, Modal, Panel };

struct WindowStyle {
  bool caption = true;
  bool sysMenu = true;       // with the close box
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool sizable = false;
};

// A key without Shift, Ctrl or Alt; its handler runs only while its window is
// the active window. Keys from the input are caught whichever message loop
// takes them (the toolkit's, a message box's, a system dialog's); keys posted
// to a window are caught by the toolkit's own loops. The handler runs from the
// window's procedure, after the key has been taken from the queue.
struct KeyBinding {
  int virtualKey = 0;
  Handler handler;
};

struct WindowDef {
  std::string name;
  std::string title;
  int x = 0, y = 0, w = 0, h = 0;      // screen position and outer size
  WindowKind kind = WindowKind::Main;
  WindowStyle style;                   // ignored for Panel (always borderless, no caption)
  int backColour = kDefaultColour;
  std::string owner;                   // Child, Modal, Panel: owner window; empty: the main window
  Handler onInit;                      // after the first show
  Handler onRelease;                   // before the window is destroyed
  Handler onMouseMove;                 // pointer moves over the window's own client area; see _MOUSEROW
  std::vector<KeyBinding> keys;
  std::vector<ControlDef> controls;
};

void defineWindow(WindowDef def);
void ACTIVATEWINDOW(const std::string& window);
bool ISWINDOWDEFINED(const std::string& window);

// Properties. control "" addresses the window itself:
//   window:  "title", "col", "row" (outer rectangle's left/top, screen), "width",
//            "height" (outer size), "visible", "enabled"
//   control: "value" (see ControlKind), "enabled", "visible", "caption",
//            "col", "row", "width", "height" (client coordinates of the window),
//            grid: "item" (arg n -> array of the row's texts; set with an array),
//                  "itemcount", "value" (array of selected 1-based positions,
//                  ascending; set with such an array)
// Setting "visible" true processes the messages then pending (PROCESSMESSAGES).
// An unknown window, control or property is a RuntimeError.
plat::Value GETPROPERTY(const std::string& window, const std::string& control,
                        const std::string& property, const plat::Value& arg = {});
void SETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                 const plat::Value& value, const plat::Value& arg = {});

// Methods. Window (control ""): "Center" (on the screen), "RELEASE", "refresh".
// Grid: "disableupdate", "enableupdate" (redraw off/on, no repaint forced),
// "refresh" (recompute every row colour, repaint), "deleteitem" (arg: 1-based
// position; rows below move up; every row colour recomputed), "additem" (arg:
// array of texts), "deleteallitems". Any control: "setfocus".
void DOMETHOD(const std::string& window, const std::string& control, const std::string& method,
              const plat::Value& arg = {});

// Dispatches every pending message of the thread, then returns.
void PROCESSMESSAGES();

// Pointer position stored before each onMouseMove call: client coordinates of
// that window, y and x. Not called while the left button alone is held.
int _MOUSEROW();
int _MOUSECOL();

// Standard message boxes. Owned by the active window (disabled while the box is
// up) and topmost. A missing title gives the toolkit's default title of the box
// in the selected language; MSGT always passes one.
struct BoxOptions {
  bool defaultSecond = false;  // the second button is the default
  bool systemModal = false;
};
void MSGBOX(const std::string& text, const std::optional<std::string>& title = std::nullopt,
            BoxOptions options = {false, true});          // OK, no icon, system-modal
bool MSGYESNO(const std::string& text, const std::optional<std::string>& title = std::nullopt,
              BoxOptions options = {});                   // question icon; true for Yes
bool MSGOKCANCEL(const std::string& text, const std::optional<std::string>& title = std::nullopt,
                 BoxOptions options = {});                // question icon; true for OK
bool MSGRETRYCANCEL(const std::string& text, const std::optional<std::string>& title = std::nullopt,
                    BoxOptions options = {});             // question icon; true for Retry
void MSGINFO(const std::string& text, const std::optional<std::string>& title = std::nullopt,
             BoxOptions options = {});                    // information icon
void MSGSTOP(const std::string& text, const std::optional<std::string>& title = std::nullopt,
             BoxOptions options = {});                    // stop icon
void MSGEXCLAMATION(const std::string& text, const std::optional<std::string>& title = std::nullopt,
                    BoxOptions options = {});             // exclamation icon

// A message box that closes itself after `milliseconds`: shown with `owner` (a
// handle as nativeHandle gives it; null for none), text, title (both handed
// over unchanged) and `style`, the system's message-box style word (MB_*:
// buttons in the low digit, icon, default button, modality) as it is. The time
// runs from just before the box shows. Returns the number of the button that
// closed it (1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No) or 0 when the time ran out.
// The box's thread timer posts a quit request when the time is up, which ends
// the box's own loop; while the box is up such a request belongs to it
// (TimedBoxScope), and the box takes it out of the queue again, so that it
// never reaches a window's loop. When the timer cannot be started the box
// waits for a button.
int timedMessageBox(void* owner, const std::string& text, const std::string& title, unsigned style,
                    unsigned milliseconds);

// The open-file dialog, owned by the active window. Returns the chosen path as
// a text ("" on cancel); with multiSelect an array of full paths (empty on
// cancel). keepCurrentDirectory: the process's current directory is the same
// afterwards as before.
struct FileFilter {
  std::string description;
  std::string mask;  // "*.dbf", several separated by ";"
};
plat::Value GETFILE(const std::vector<FileFilter>& filters, const std::string& title,
                    const std::string& initialFolder = "", bool multiSelect = false,
                    bool keepCurrentDirectory = true);

// The toolkit's own texts (default box titles, dialog title): "EN" (default) or
// "HR852" (Croatian, Windows-1250 bytes).
void setToolkitLanguage(const std::string& language);

// Releasing the main window ends the process (default true). Test programs turn
// it off: the main window's loop then returns once the window is released.
void setMainReleaseEndsProcess(bool ends);

// Held by a timed message box while it is up (see the top of this file).
class TimedBoxScope {
 public:
  TimedBoxScope();
  ~TimedBoxScope();
  TimedBoxScope(const TimedBoxScope&) = delete;
  TimedBoxScope& operator=(const TimedBoxScope&) = delete;
  static bool active();
};

// The system handle (HWND) of a window (control "") or of a control (the first
// button of a radio group); for tests and for system calls the toolkit does not
// wrap. Natively a pointer that only tells windows and controls apart.
void* nativeHandle(const std::string& window, const std::string& control = "");

}  // namespace plat::ui
