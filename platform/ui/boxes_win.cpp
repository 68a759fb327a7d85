// The standard message boxes, the timed box and the open-file dialog.
#include "platform/ui/toolkit_internal.h"

#include <commdlg.h>

#include "platform/base/error.h"

namespace plat::ui {
namespace detail {
namespace {

// The system does not make every box that asks for it topmost (MB_TOPMOST is
// not honoured everywhere); while a box of ours starts, a thread hook raises
// the dialog window as it is activated.
HHOOK g_topmostHook = nullptr;
int g_boxDepth = 0;

LRESULT CALLBACK raiseBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND h = reinterpret_cast<HWND>(wParam);
    char cls[16] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == "#32770" && !(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST))
      SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return CallNextHookEx(g_topmostHook, code, wParam, lParam);
}

struct TopmostBoxes {
  TopmostBoxes() {
    if (g_boxDepth++ == 0) g_topmostHook = SetWindowsHookExA(WH_CBT, raiseBoxHook, nullptr, GetCurrentThreadId());
  }
  ~TopmostBoxes() {
    if (--g_boxDepth == 0 && g_topmostHook) {
      UnhookWindowsHookEx(g_topmostHook);
      g_topmostHook = nullptr;
    }
  }
};

int showBox(const std::string& text, const std::optional<std::string>& title, const char* defaultTitleKey,
            UINT style, BoxOptions options) {
  style |= options.systemModal ? MB_SYSTEMMODAL : MB_APPLMODAL;
  style |= MB_TOPMOST;
  if (options.defaultSecond) style |= MB_DEFBUTTON2;
  std::string caption = title ? *title : std::string(toolkitText(defaultTitleKey));
  // The active window owns the box and stays disabled while it is up.
  TopmostBoxes topmost;
  return MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), style);
}

// Ends the timed box whose loop dispatches it; it does not stop its timer.
VOID CALLBACK endTimedBox(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

}  // namespace

}  // namespace detail

using namespace detail;

void MSGBOX(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  showBox(text, title, "box.plain", MB_OK, options);
}

bool MSGYESNO(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  return showBox(text, title, "box.question", MB_YESNO | MB_ICONQUESTION, options) == IDYES;
}

bool MSGOKCANCEL(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  return showBox(text, title, "box.question", MB_OKCANCEL | MB_ICONQUESTION, options) == IDOK;
}

bool MSGRETRYCANCEL(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  return showBox(text, title, "box.question", MB_RETRYCANCEL | MB_ICONQUESTION, options) == IDRETRY;
}

void MSGINFO(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  showBox(text, title, "box.info", MB_OK | MB_ICONINFORMATION, options);
}

void MSGSTOP(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  showBox(text, title, "box.stop", MB_OK | MB_ICONERROR, options);
}

void MSGEXCLAMATION(const std::string& text, const std::optional<std::string>& title, BoxOptions options) {
  showBox(text, title, "box.exclamation", MB_OK | MB_ICONWARNING, options);
}

int timedMessageBox(void* owner, const std::string& text, const std::string& title, unsigned style,
                    unsigned milliseconds) {
  // Toolkit loops that run inside this box (a handler pumping messages) leave
  // the box's quit request for the box's own loop.
  TimedBoxScope scope;
  UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, endTimedBox);
  int answer = MessageBoxA(static_cast<HWND>(owner), text.c_str(), title.c_str(), style);
  KillTimer(nullptr, timer);  // no effect when the timer could not be started
  MSG msg;
  if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return 0;
  return answer;
}

plat::Value GETFILE(const std::vector<FileFilter>& filters, const std::string& title, const std::string& initialFolder,
                    bool multiSelect, bool keepCurrentDirectory) {
  // "description\0mask\0...\0\0"
  std::string filter;
  for (const FileFilter& f : filters) {
    filter += f.description;
    filter.push_back('\0');
    filter += f.mask;
    filter.push_back('\0');
  }
  filter.push_back('\0');

  std::vector<char> file(multiSelect ? 65536 : 4096, '\0');
  std::string caption = title.empty() ? std::string(toolkitText("file.title")) : title;
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filters.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = caption.c_str();
  ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (keepCurrentDirectory) ofn.Flags |= OFN_NOCHANGEDIR;
  if (multiSelect) ofn.Flags |= OFN_ALLOWMULTISELECT;

  // OFN_NOCHANGEDIR is not honoured by every version of the dialog; the tool
  // writes its log into the current directory, so put it back ourselves.
  char savedDir[MAX_PATH * 4] = {};
  DWORD savedLen = keepCurrentDirectory ? GetCurrentDirectoryA(sizeof savedDir, savedDir) : 0;
  BOOL chosen = GetOpenFileNameA(&ofn);
  if (savedLen > 0 && savedLen < sizeof savedDir) SetCurrentDirectoryA(savedDir);

  if (!multiSelect) return plat::Value::chr(chosen ? std::string(file.data()) : std::string());
  plat::Array paths;
  if (chosen) {
    // One file: its full path. Several: the folder, then each name, NUL-separated.
    const char* p = file.data();
    std::string folder = p;
    p += folder.size() + 1;
    if (!*p) {
      paths.push_back(plat::Value::chr(folder));
    } else {
      if (!folder.empty() && folder.back() != '\\') folder.push_back('\\');
      while (*p) {
        std::string name = p;
        paths.push_back(plat::Value::chr(folder + name));
        p += name.size() + 1;
      }
    }
  }
  return plat::Value::array(std::move(paths));
}

}  // namespace plat::ui
