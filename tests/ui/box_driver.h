// Answers this process's message boxes and dialogs from a second thread, the
// way an operator would, and reports what the box looked like. The thread that
// shows the box is blocked in the box's modal loop; everything here is posted
// to it or read through window queries, with bounded waits.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testui {

struct SeenBox {
  HWND hwnd = nullptr;
  std::string title;
  std::string text;              // the message text
  LONG exStyle = 0;
  HWND owner = nullptr;
  std::vector<int> buttons;      // command ids of the visible buttons
  int defaultButton = 0;         // command id of the button drawn as the default (BS_DEFPUSHBUTTON)
  bool hasIcon = false;
};

inline std::string textOf(HWND h) {
  char buf[4096];
  int n = GetWindowTextA(h, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

inline std::string classOf(HWND h) {
  char buf[256];
  int n = GetClassNameA(h, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

struct DialogSearch {
  HWND except;
  HWND found = nullptr;
};

inline BOOL CALLBACK considerDialog(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<DialogSearch*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid != GetCurrentProcessId() || h == s->except || !IsWindowVisible(h)) return TRUE;
  if (classOf(h) != "#32770") return TRUE;
  s->found = h;
  return FALSE;
}

// A visible dialog-class window of this process other than `except`, or null.
inline HWND findDialog(HWND except = nullptr) {
  DialogSearch s{except};
  EnumWindows(considerDialog, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

inline HWND waitForDialog(int timeoutMs = 15000, HWND except = nullptr) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (HWND h = findDialog(except)) return h;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

inline SeenBox describe(HWND box) {
  SeenBox b;
  b.hwnd = box;
  b.title = textOf(box);
  b.exStyle = GetWindowLongA(box, GWL_EXSTYLE);
  b.owner = GetWindow(box, GW_OWNER);
  int defPush = 0;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    std::string cls = classOf(c);
    if (cls == "Button" && IsWindowVisible(c)) {
      b.buttons.push_back(GetDlgCtrlID(c));
      if ((GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) defPush = GetDlgCtrlID(c);
    } else if (cls == "Static") {
      LONG st = GetWindowLongA(c, GWL_STYLE);
      if ((st & SS_TYPEMASK) == SS_ICON) {
        if (IsWindowVisible(c) && SendMessageA(c, STM_GETICON, 0, 0)) b.hasIcon = true;
      } else if (textOf(c).size() > b.text.size()) {
        b.text = textOf(c);
      }
    }
  }
  // The button drawn as the default one is what Enter presses.
  b.defaultButton = defPush;
  return b;
}

inline void press(HWND box, int id) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// Enter as the box's keyboard interface sees it: on the focused (default) button.
inline void pressEnter(HWND box, int defaultId) {
  HWND target = GetDlgItem(box, defaultId);
  if (!target) target = box;
  PostMessageA(target, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageA(target, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
}

// Runs `act` on the first dialog that appears, on a background thread.
class BoxDriver {
 public:
  explicit BoxDriver(std::function<void(const SeenBox&)> act) : thread_([this, act] {
      HWND box = waitForDialog();
      if (!box) return;
      seen = describe(box);
      found = true;
      if (act) act(seen);
    }) {}
  ~BoxDriver() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool found = false;
  SeenBox seen;

 private:
  std::thread thread_;
};

}  // namespace testui
