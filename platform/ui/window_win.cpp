// Windows by name: the registry, the one window class and its procedure, and
// the define / activate / release lifecycle described in toolkit.h.
#include "platform/ui/toolkit_internal.h"

#include <windowsx.h>

#include <cstdio>

#include "platform/base/error.h"
#include "platform/base/error_handler.h"

namespace plat::ui {
namespace detail {
namespace {

// Every window of the toolkit is created from this class name; registerClassOnce ties it to
// windowProc before defineWindow's first CreateWindowExA.
constexpr char kClassName[] = "VenkorToolkitWindow";
// Each control owns a block of kIdsPerControl ids from its firstId: the first control gets 1000 to
// 1063, the second 1064 to 1127. controlById maps any id inside a block back to its control, so
// every option of a radio group resolves to the group.
constexpr int kFirstControlId = 1000;
constexpr int kIdsPerControl = 64;  // room for the options of a radio group

// The registry owns every defined window through shared_ptr, in definition order, which mainWindow
// and windowByHandle scan. An entry leaves only through forgetWindow, called from releaseWindow
// and on WM_NCDESTROY.
std::vector<std::shared_ptr<Window>>& registry() {
  static std::vector<std::shared_ptr<Window>> windows;
  return windows;
}

// Flushes all C output streams so buffered text is written before ExitProcess ends the process
// with exit code 0.
[[noreturn]] void endProcess() {
  std::fflush(nullptr);
  ExitProcess(0);
}

// Declared ahead because registerClassOnce stores the procedure's address before its definition.
LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The flag is set only after RegisterClassExA succeeds, so a failed registration raises and the
// next defineWindow tries again. The common-controls classes (list view, progress, standard) are
// initialised in the same step.
void registerClassOnce() {
  static bool registered = false;
  if (registered) return;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  wc.lpszClassName = kClassName;
  // No class brush: WM_ERASEBKGND paints the window's own back colour.
  if (!RegisterClassExA(&wc))
    plat::raise(ErrorKind::IOError, "cannot register the window class", "defineWindow", {}, GetLastError());
  registered = true;
}

// WS_CLIPCHILDREN keeps the background fill from painting over child controls. A Panel returns
// early as a bare popup and ignores def.style. Other kinds are overlapped for Main and popup
// otherwise, with a thin border when there is no caption. For example, a Modal with caption and
// sysMenu gets WS_CLIPCHILDREN | WS_POPUP | WS_CAPTION | WS_SYSMENU.
DWORD windowStyle(const WindowDef& def) {
  DWORD style = WS_CLIPCHILDREN;
  if (def.kind == WindowKind::Panel) return style | WS_POPUP;
  style |= def.kind == WindowKind::Main ? WS_OVERLAPPED : WS_POPUP;
  if (def.style.caption) style |= WS_CAPTION;
  else style |= WS_BORDER;
  if (def.style.sysMenu) style |= WS_SYSMENU;
  if (def.style.minimizeBox) style |= WS_MINIMIZEBOX;
  if (def.style.maximizeBox) style |= WS_MAXIMIZEBOX;
  if (def.style.sizable) style |= WS_THICKFRAME;
  return style;
}

// Fills the whole client area on WM_ERASEBKGND, because the class registers no background brush.
void paintBackground(Window& w, HDC dc) {
  RECT rc;
  GetClientRect(w.hwnd, &rc);
  FillRect(dc, &rc, w.backBrush ? w.backBrush : GetSysColorBrush(COLOR_BTNFACE));
}

// Label-like controls take the control's own colours, else the window's back colour.
bool colourStatic(Window& w, HDC dc, HWND child, LRESULT& result) {
  // The lookup also matches a radio group's option handles, so each option takes the group's
  // colours.
  Control* c = controlByHandle(w, child);
  if (!c) return false;
  if (c->def.kind == ControlKind::Frame) {
    result = reinterpret_cast<LRESULT>(c->backBrush);
    return true;
  }
  switch (c->def.kind) {
    case ControlKind::Label: case ControlKind::Hyperlink: case ControlKind::CheckBox:
    case ControlKind::RadioGroup: break;
    default: return false;
  }
  // With no colour set anywhere, the function returns false and DefWindowProc supplies the system
  // colours.
  if (c->def.fontColour == kDefaultColour && !c->backBrush && !w.backBrush) return false;
  if (c->def.fontColour != kDefaultColour) SetTextColor(dc, static_cast<COLORREF>(c->def.fontColour));
  // The brush is chosen in order: the control's own, then the window's, then button face.
  // SetBkColor is given the same colour so text cells match the fill. For example, a label with a
  // red font and no brush, in a window with a back colour, draws red text on the window's colour.
  if (c->backBrush) {
    SetBkColor(dc, static_cast<COLORREF>(c->def.backColour));
    result = reinterpret_cast<LRESULT>(c->backBrush);
  } else if (w.backBrush) {
    SetBkColor(dc, static_cast<COLORREF>(w.def.backColour));
    result = reinterpret_cast<LRESULT>(w.backBrush);
  } else {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return true;
}

bool onCommand(Window& w, WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  int code = HIWORD(wParam);
  // A zero lParam means the command came from no control; every such command is reported handled,
  // and only Esc in a Modal window acts.
  if (lParam == 0) {
    // From the dialog keyboard interface: Esc closes a modal window.
    if (id == IDCANCEL && w.def.kind == WindowKind::Modal) PostMessageA(w.hwnd, WM_CLOSE, 0, 0);
    return true;
  }
  Control* c = controlById(w, id);
  // Only click notifications are handled. Other codes, and ids outside every control's block, go
  // to DefWindowProc.
  if (!c || code != BN_CLICKED) return false;  // BN_CLICKED == STN_CLICKED
  switch (c->def.kind) {
    case ControlKind::Button:
    case ControlKind::OwnerDrawButton:
      // A click on a button without an onClick is still consumed.
      if (c->def.onClick) c->def.onClick();
      return true;
    case ControlKind::Hyperlink:
      // Hyperlinks are opened with the shell's "open" verb; the result of ShellExecuteA is
      // ignored.
      if (!c->def.address.empty())
        ShellExecuteA(w.hwnd, "open", c->def.address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      return true;
    default:
      return false;
  }
}

// The first binding with a matching key and a non-empty handler runs, and the search stops there.
// Later bindings for the same key never run.
void runKeyBinding(Window& w, int vk) {
  for (const KeyBinding& k : w.def.keys)
    if (k.virtualKey == vk && k.handler) {
      k.handler();
      return;
    }
}

// One message for one window. Returns true when handled, with `result`.
bool handleMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND:
      paintBackground(w, reinterpret_cast<HDC>(wParam));
      // Returning 1 reports the background as erased, so no default erase follows.
      result = 1;
      return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return colourStatic(w, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), result);
    case WM_COMMAND:
      return onCommand(w, wParam, lParam);
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      Control* c = controlByHandle(w, item->hwndItem);
      // Only owner-draw buttons are drawn here; any other owner-drawn item falls through to
      // DefWindowProc.
      if (!c || c->def.kind != ControlKind::OwnerDrawButton) return false;
      drawOwnerButton(*c, *item);
      result = TRUE;
      return true;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      Control* c = controlByHandle(w, header->hwndFrom);
      if (!c || c->def.kind != ControlKind::Grid) return false;
      // gridCustomDraw decides both whether the notification counts as handled and its result.
      return gridCustomDraw(*c, header, result);
    }
    case WM_SETCURSOR: {
      Control* c = controlByHandle(w, reinterpret_cast<HWND>(wParam));
      // The hand cursor is shown only over a hyperlink's client area; everywhere else the default
      // cursor applies.
      if (!c || c->def.kind != ControlKind::Hyperlink || LOWORD(lParam) != HTCLIENT) return false;
      SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
      result = TRUE;
      return true;
    }
    case WM_MOUSEMOVE:
      // The left button alone held is a drag: no handler.
      if (wParam == MK_LBUTTON || !w.def.onMouseMove) return false;
      // The position is stored before the handler runs, so the handler can read it.
      recordMousePosition(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      w.def.onMouseMove();
      return true;
    case kKeyBindingMessage:
      // wParam carries the virtual key of a key binding.
      runKeyBinding(w, static_cast<int>(wParam));
      return true;
    case WM_CLOSE:
      // WM_CLOSE is always handled, so DefWindowProc never destroys the window itself. The
      // releasing flag makes repeated closes harmless.
      releaseWindow(w);
      return true;
    case WM_NCDESTROY:
      forgetWindow(&w);
      // Returning false lets DefWindowProc finish WM_NCDESTROY. windowProc's keep holds the Window
      // until the procedure returns, even after the registry entry is dropped.
      return false;
    default:
      return false;
  }
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the Window pointer that defineWindow passed to CreateWindowExA. Storing it
  // in GWLP_USERDATA lets later messages find their Window. A message that arrives before it takes
  // the null path to DefWindowProc.
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* w = static_cast<Window*>(cs->lpCreateParams);
    w->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
  }
  auto* raw = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!raw) return DefWindowProcA(hwnd, message, wParam, lParam);
  // A strong reference is held for the length of the message. Without it, releaseWindow or
  // forgetWindow could destroy the Window while handleMessage is still using it.
  std::shared_ptr<Window> keep = raw->weak_from_this().lock();
  // The pointer is cleared on the last message, so a stray message to a dead handle finds no
  // Window.
  if (message == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  LRESULT result = 0;
  bool handled = false;
  plat::guarded([&] { handled = handleMessage(*raw, message, wParam, lParam, result); });
  // Any message that handleMessage leaves unhandled goes to DefWindowProc.
  return handled ? result : DefWindowProcA(hwnd, message, wParam, lParam);
}

// Empty handlers are skipped.
void runGuarded(const Handler& h) {
  if (h) plat::guarded(h);
}

}  // namespace

Window::~Window() {
  // Runs when the last shared_ptr is dropped: control resources are freed first, then the window's
  // back brush.
  for (auto& c : controls) destroyControlResources(*c);
  if (backBrush) DeleteObject(backBrush);
}

std::shared_ptr<Window> findWindow(const std::string& name) { return windowNamed(registry(), name); }
Control* findControl(Window& window, const std::string& name) { return controlNamed(window, name); }
const std::string& windowName(const Window& window) { return window.def.name; }

// A null handle never matches; otherwise the control's own handle or any of its option handles
// counts.
Control* controlByHandle(Window& window, HWND hwnd) {
  if (!hwnd) return nullptr;
  for (auto& c : window.controls) {
    if (c->hwnd == hwnd) return c.get();
    for (HWND o : c->options)
      if (o == hwnd) return c.get();
  }
  return nullptr;
}

Control* controlById(Window& window, int id) {
  for (auto& c : window.controls)
    if (c->hwnd && id >= c->firstId && id < c->firstId + kIdsPerControl) return c.get();
  return nullptr;
}

std::shared_ptr<Window> windowByHandle(HWND hwnd) {
  for (auto& w : registry())
    if (w->hwnd == hwnd) return w;
  return nullptr;
}

std::shared_ptr<Window> mainWindow() {
  for (auto& w : registry())
    if (w->def.kind == WindowKind::Main) return w;
  return nullptr;
}

const std::vector<std::shared_ptr<Window>>& allWindows() { return registry(); }

// Erases only the first entry holding that pointer and does nothing when there is none, so
// releaseWindow followed by WM_NCDESTROY is harmless.
void forgetWindow(Window* window) {
  auto& r = registry();
  for (auto it = r.begin(); it != r.end(); ++it)
    if (it->get() == window) {
      r.erase(it);
      return;
    }
}

void releaseWindow(Window& w) {
  // The flag blocks re-entry, for example a WM_CLOSE arriving while the window is already being
  // released.
  if (w.releasing) return;
  w.releasing = true;
  // keep holds the Window past forgetWindow below, which may drop the registry's last reference.
  std::shared_ptr<Window> keep = w.shared_from_this();
  // onRelease runs while the controls and handle still exist.
  runGuarded(w.def.onRelease);
  // When this call ends the process, nothing after it runs.
  if (w.def.kind == WindowKind::Main && mainReleaseEndsProcess()) endProcess();
  // Give activation back before the window goes, so it returns to our windows.
  for (HWND h : w.disabledForModal)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  // Only the windows that this modal window disabled are re-enabled.
  w.disabledForModal.clear();
  // DestroyWindow leads to WM_NCDESTROY, whose forgetWindow erases the entry. The call below
  // covers a handle that is already gone.
  if (w.hwnd && IsWindow(w.hwnd)) DestroyWindow(w.hwnd);
  forgetWindow(&w);
}

}  // namespace detail

using namespace detail;

void defineWindow(WindowDef def) {
  registerClassOnce();
  installKeyHook();
  // The checks run before anything is allocated or created.
  checkNewWindow(def, def.controls, findWindow(def.name) != nullptr, mainWindow() != nullptr);

  auto w = std::make_shared<Window>();
  // The control definitions are moved out before def is moved into the window, so w->def.controls
  // stays empty and the controls live only in w->controls.
  std::vector<ControlDef> controlDefs = std::move(def.controls);
  w->def = std::move(def);
  // A brush is created only for a non-default colour; the destructor deletes it.
  if (w->def.backColour != kDefaultColour) w->backBrush = CreateSolidBrush(static_cast<COLORREF>(w->def.backColour));

  HWND owner = nullptr;
  // A window that is not Main is owned by its named owner, or by the main window when no owner is
  // named. It is unowned when there is neither.
  if (w->def.kind != WindowKind::Main) {
    std::shared_ptr<Window> o = w->def.owner.empty() ? mainWindow() : findWindow(w->def.owner);
    if (!w->def.owner.empty() && !o) ownerNotDefined(w->def.owner);
    if (o) owner = o->hwnd;
  }
  // w.get() reaches windowProc as the WM_NCCREATE parameter. The window is not yet in the registry
  // while its creation messages run.
  HWND hwnd = CreateWindowExA(0, kClassName, w->def.title.c_str(), windowStyle(w->def), w->def.x, w->def.y,
                              w->def.w, w->def.h, owner, nullptr, GetModuleHandleA(nullptr), w.get());
  // On failure the window never enters the registry, and dropping w frees its brush.
  if (!hwnd)
    plat::raise(ErrorKind::IOError, "cannot create window \"" + w->def.name + "\"", "defineWindow", {},
                GetLastError());
  registry().push_back(w);
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(defaultFont()), FALSE);

  // Id blocks are handed out in definition order: the first control gets 1000, the second 1064,
  // the third 1128.
  int id = kFirstControlId;
  for (ControlDef& cd : controlDefs) {
    auto c = std::make_unique<Control>();
    c->def = std::move(cd);
    // The control is owned by the window before createControl runs, so the handle lookups can find
    // it during creation.
    Control& ref = *c;
    w->controls.push_back(std::move(c));
    createControl(*w, ref, id);
    id += kIdsPerControl;
  }
  raiseFrames(*w);
}

bool ISWINDOWDEFINED(const std::string& window) { return findWindow(window) != nullptr; }

void ACTIVATEWINDOW(const std::string& name) {
  // The shared_ptr keeps the window alive through the loops below even if it is released
  // meanwhile.
  std::shared_ptr<Window> w = windowOrRaise(name, "ACTIVATEWINDOW").shared_from_this();
  HWND hwnd = w->hwnd;
  switch (w->def.kind) {
    case WindowKind::Main: {
      ShowWindow(hwnd, SW_SHOW);
      UpdateWindow(hwnd);
      runGuarded(w->def.onInit);
      MSG msg;
      // The loop runs until this window's handle is gone. A GetMessageA error ends it, and WM_QUIT
      // ends it only when quitSeen accepts the exit code.
      while (IsWindow(hwnd)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
          if (quitSeen(static_cast<int>(msg.wParam))) break;
          continue;
        }
        dispatchOne(msg);
      }
      return;
    }
    case WindowKind::Modal: {
      // Every other visible, enabled window is disabled and recorded, so releaseWindow re-enables
      // exactly these.
      for (auto& other : allWindows())
        if (other != w && IsWindowVisible(other->hwnd) && IsWindowEnabled(other->hwnd)) {
          EnableWindow(other->hwnd, FALSE);
          w->disabledForModal.push_back(other->hwnd);
        }
      ShowWindow(hwnd, SW_SHOW);
      UpdateWindow(hwnd);
      runGuarded(w->def.onInit);
      MSG msg;
      while (IsWindow(hwnd)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
          // Like a system dialog: end the modal window, hand the quit request on.
          releaseWindow(*w);
          PostQuitMessage(static_cast<int>(msg.wParam));
          break;
        }
        dispatchOne(msg);
      }
      return;
    }
    case WindowKind::Child:
    // Child and Panel windows return at once; their messages are handled by an enclosing loop.
    case WindowKind::Panel:
      ShowWindow(hwnd, SW_SHOW);
      SetActiveWindow(hwnd);
      UpdateWindow(hwnd);
      runGuarded(w->def.onInit);
      return;
  }
}

void* nativeHandle(const std::string& window, const std::string& control) {
  Window& w = windowOrRaise(window, "nativeHandle");
  // An empty control name returns the window's own handle.
  if (control.empty()) return w.hwnd;
  return controlOrRaise(w, control, "nativeHandle").hwnd;
}

}  // namespace plat::ui
