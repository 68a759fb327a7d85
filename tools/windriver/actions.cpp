// click, key, mouse, select-rows, close, setpos and pixel: acting on the
// program under test as the operator would.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "remote_memory.h"
#include "text.h"

namespace windriver {

namespace {

constexpr DWORD kActivateMs = 2000;

struct KeyName {
  const char* name;
  UINT vk;
};
constexpr KeyName kKeyNames[] = {
    {"delete", VK_DELETE}, {"del", VK_DELETE},     {"return", VK_RETURN}, {"enter", VK_RETURN},
    {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},     {"tab", VK_TAB},       {"space", VK_SPACE},
    {"back", VK_BACK},     {"backspace", VK_BACK}, {"insert", VK_INSERT}, {"home", VK_HOME},
    {"end", VK_END},       {"prior", VK_PRIOR},    {"pageup", VK_PRIOR},  {"next", VK_NEXT},
    {"pagedown", VK_NEXT}, {"left", VK_LEFT},      {"right", VK_RIGHT},   {"up", VK_UP},
    {"down", VK_DOWN},
};

// A virtual key from a number (46, 0x2e), a name (Delete, F6) or one letter or digit.
bool parseKey(const std::string& text, UINT& vk) {
  long long n = 0;
  if (parseNumber(text, n) && n > 0 && n < 256) return vk = static_cast<UINT>(n), true;
  std::string k = lowerAscii(text);
  if (k.size() >= 2 && k[0] == 'f' && parseNumber(k.substr(1), n) && n >= 1 && n <= 24)
    return vk = static_cast<UINT>(VK_F1 + n - 1), true;
  for (const KeyName& kn : kKeyNames)
    if (k == kn.name) return vk = kn.vk, true;
  if (k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9')))
    return vk = static_cast<UINT>(k[0] >= 'a' ? k[0] - 'a' + 'A' : k[0]), true;
  return false;
}

bool isExtendedKey(UINT vk) {
  switch (vk) {
    case VK_DELETE:
    case VK_INSERT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return true;
    default:
      return false;
  }
}

// Makes top the foreground window; the system's rules decide whether another
// process may, so the result is checked rather than assumed.
bool activate(HWND top) {
  if (IsIconic(top)) ShowWindow(top, SW_RESTORE);
  DWORD start = GetTickCount();
  for (;;) {
    if (GetForegroundWindow() == top) return true;
    SetForegroundWindow(top);
    BringWindowToTop(top);
    if (GetTickCount() - start >= kActivateMs) return false;
    Sleep(30);
  }
}

INPUT keyInput(UINT vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(vk);
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (isExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  return in;
}

void sendKeyInput(UINT vk, const Options& o) {
  INPUT seq[8];
  UINT n = 0;
  if (o.ctrl) seq[n++] = keyInput(VK_CONTROL, false);
  if (o.shift) seq[n++] = keyInput(VK_SHIFT, false);
  if (o.alt) seq[n++] = keyInput(VK_MENU, false);
  seq[n++] = keyInput(vk, false);
  seq[n++] = keyInput(vk, true);
  if (o.alt) seq[n++] = keyInput(VK_MENU, true);
  if (o.shift) seq[n++] = keyInput(VK_SHIFT, true);
  if (o.ctrl) seq[n++] = keyInput(VK_CONTROL, true);
  SendInput(n, seq, sizeof(INPUT));
}

// The control of top that has the keyboard focus in its thread, or top itself.
HWND focusOf(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  DWORD tid = GetWindowThreadProcessId(top, nullptr);
  if (GetGUIThreadInfo(tid, &info) && info.hwndFocus &&
      (info.hwndFocus == top || IsChild(top, info.hwndFocus)))
    return info.hwndFocus;
  return top;
}

void postKey(HWND target, UINT vk) {
  UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (isExtendedKey(vk) ? (1L << 24) : 0);
  LPARAM up = down | (1L << 30) | (1L << 31);
  PostMessageW(target, WM_KEYDOWN, vk, down);
  PostMessageW(target, WM_KEYUP, vk, up);
}

// A list view of top named by "#<id>" or by its 1-based place among the window's list views.
HWND findListView(HWND top, const std::string& ref) {
  long long n = 0;
  bool byId = !ref.empty() && ref[0] == '#';
  if (!parseNumber(byId ? ref.substr(1) : ref, n)) return nullptr;
  long long seen = 0;
  for (HWND h : descendants(top)) {
    if (lowerAscii(windowClass(h)) != "syslistview32") continue;
    if (byId ? GetDlgCtrlID(h) == n : ++seen == n) return h;
  }
  return nullptr;
}

}  // namespace

int cmdClick(const Options& o, const std::string& ref) {
  HWND top = targetWindow(o);
  if (!top) return kTimeout;
  std::string error;
  HWND c = findControl(top, ref, error);
  if (!c) return std::fprintf(stderr, "windriver: %s\n", error.c_str()), kFailed;
  if (!IsWindowEnabled(c) && !o.force) {
    std::printf("disabled hwnd=%s\n", hwndText(c).c_str());
    std::fprintf(stderr, "windriver: control %s is disabled; not clicked\n", quoted(ref).c_str());
    return kDisabled;
  }
  if (o.command) {
    PostMessageW(GetParent(c), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), BN_CLICKED),
                 reinterpret_cast<LPARAM>(c));
  } else if (lowerAscii(windowClass(c)) == "button") {
    activate(top);  // a button in an inactive window may ignore the click on some systems
    PostMessageW(c, BM_CLICK, 0, 0);
  } else {
    RECT r{};
    GetClientRect(c, &r);
    LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(c, WM_LBUTTONUP, 0, at);
  }
  std::printf("clicked hwnd=%s\n", hwndText(c).c_str());
  return kOk;
}

int cmdKey(const Options& o, const std::string& key) {
  UINT vk = 0;
  if (!parseKey(key, vk))
    return std::fprintf(stderr, "windriver: unknown key %s\n", quoted(key).c_str()), kUsage;
  HWND top = targetWindow(o);
  if (!top) return kTimeout;
  if (!o.post) {
    if (activate(top)) {
      sendKeyInput(vk, o);
      std::printf("sent vk=%u via=input\n", vk);
      return kOk;
    }
    if (o.input)
      return std::fprintf(stderr, "windriver: cannot make the window the foreground window\n"), kFailed;
  }
  HWND target = focusOf(top);
  postKey(target, vk);
  std::printf("sent vk=%u via=post hwnd=%s\n", vk, hwndText(target).c_str());
  return kOk;
}

int cmdMouse(const Options& o, int x, int y) {
  HWND top = targetWindow(o);
  if (!top) return kTimeout;
  if (o.input) {
    POINT p{x, y};
    ClientToScreen(top, &p);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
    std::printf("moved x=%ld y=%ld via=input\n", p.x, p.y);
    return kOk;
  }
  PostMessageW(top, WM_MOUSEMOVE, o.lbutton ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  std::printf("moved x=%d y=%d via=post\n", x, y);
  return kOk;
}

int cmdSelectRows(const Options& o, const std::string& ref, const std::vector<int>& rows) {
  HWND top = targetWindow(o);
  if (!top) return kTimeout;
  HWND lv = findListView(top, ref);
  if (!lv) return std::fprintf(stderr, "windriver: no list view %s\n", quoted(ref).c_str()), kFailed;
  RemoteMemory mem(lv, sizeof(LVITEMW));
  if (!mem.ok()) return std::fprintf(stderr, "windriver: cannot reach the list's process memory\n"), kFailed;
  auto setState = [&](int item, UINT state, UINT mask) {
    LVITEMW it{};
    it.stateMask = mask;
    it.state = state;
    DWORD_PTR r = 0;
    return mem.write(0, &it, sizeof it) &&
           SendMessageTimeoutW(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(item), mem.param(), SMTO_ABORTIFHUNG,
                               2000, &r) &&
           r;
  };
  setState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  std::string done;
  for (size_t i = 0; i < rows.size(); ++i) {
    UINT state = LVIS_SELECTED | (i == 0 ? LVIS_FOCUSED : 0);
    if (!setState(rows[i] - 1, state, LVIS_SELECTED | LVIS_FOCUSED))
      return std::fprintf(stderr, "windriver: cannot select row %d\n", rows[i]), kFailed;
    if (!done.empty()) done += ',';
    done += std::to_string(rows[i]);
  }
  std::printf("selected rows=%s\n", done.c_str());
  return kOk;
}

int cmdClose(const Options& o) {
  HWND top = targetWindow(o);
  if (!top) return kTimeout;
  PostMessageW(top, WM_CLOSE, 0, 0);
  std::printf("close posted hwnd=%s\n", hwndText(top).c_str());
  return kOk;
}

int cmdSetPos(const Options& o, int x, int y) {
  HWND top = targetWindow(o);
  if (!top) return kTimeout;
  SetWindowPos(top, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  std::printf("moved hwnd=%s\n", hwndText(top).c_str());
  return kOk;
}

int cmdPixel(const Options& o, int x, int y) {
  HWND top = targetWindow(o);
  if (!top) return kTimeout;
  POINT p{x, y};
  ClientToScreen(top, &p);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  if (c == CLR_INVALID) return std::fprintf(stderr, "windriver: cannot read the pixel\n"), kFailed;
  std::printf("rgb=%u,%u,%u\n", GetRValue(c), GetGValue(c), GetBValue(c));
  return kOk;
}

}  // namespace windriver
