// Message pumping, key bindings and quit requests.
//
// Keys: a thread keyboard hook sees every key the thread takes from its input,
// whichever loop takes it (ours, a message box's, a system dialog's). A bound
// key of the active window is swallowed there and handed to that window as a
// private message, so its handler runs from the window procedure rather than
// inside the hook. Keys posted to a window (not from input) never pass the
// hook; the toolkit's own loops look for those before dispatching.
#include "platform/base/error_handler.h"
#include "platform/ui/toolkit_internal.h"

namespace plat::ui {
namespace detail {
namespace {

bool modifierDown() {
  return (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
}

// The active toolkit window when it binds vk, else null.
Window* bindingWindow(int vk) {
  HWND active = GetActiveWindow();
  if (!active) return nullptr;
  std::shared_ptr<Window> w = windowByHandle(active);
  if (!w || w->releasing) return nullptr;
  for (const KeyBinding& k : w->def.keys)
    if (k.virtualKey == vk) return w.get();
  return nullptr;
}

LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    bool keyUp = (lParam & (1u << 31)) != 0;
    bool repeat = (lParam & (1 << 30)) != 0;
    if (!keyUp && !modifierDown()) {
      if (Window* w = bindingWindow(static_cast<int>(wParam))) {
        if (!repeat) PostMessageA(w->hwnd, kKeyBindingMessage, wParam, 0);
        return 1;
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void installKeyHook() {
  static HHOOK hook = nullptr;
  if (!hook) hook = SetWindowsHookExA(WH_KEYBOARD, keyboardHook, nullptr, GetCurrentThreadId());
}

void dispatchOne(MSG& msg) {
  if (msg.message == WM_KEYDOWN && !(msg.lParam & (1 << 30)) && !modifierDown()) {
    if (Window* w = bindingWindow(static_cast<int>(msg.wParam))) {
      PostMessageA(w->hwnd, kKeyBindingMessage, msg.wParam, 0);
      return;
    }
  }
  // Tab, arrow keys among options, Space and Esc, as in a dialog.
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && windowByHandle(root) && IsDialogMessageA(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

bool quitSeen(int exitCode) {
  if (TimedBoxScope::active()) {
    // The quit request ends the timed box below us; leave it to that box's loop.
    PostQuitMessage(exitCode);
    return true;
  }
  std::shared_ptr<Window> main = mainWindow();
  if (main) {
    releaseWindow(*main);  // ends the process unless a test turned that off
    return true;
  }
  PostQuitMessage(exitCode);
  return true;
}

}  // namespace detail

using namespace detail;

void PROCESSMESSAGES() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      if (quitSeen(static_cast<int>(msg.wParam))) return;
      continue;
    }
    dispatchOne(msg);
  }
}

}  // namespace plat::ui
