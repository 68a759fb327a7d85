// A small window with one control of each kind the tool uses, for the tests of
// the window driver itself. Every event it sees is written into the label, so
// a test reads back through the driver what reached the program.
//
//   windriver_demo            the window "Demo ČĆĐŠŽ čćđšž" (Windows-1250 title)
//   windriver_demo box        a Yes/No message box; exit code = the button's id
//   windriver_demo open PATH  exit code = the system error of an exclusive open (0: opened)
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kLabel = 10, kStart = 11, kCheck = 12, kOff = 13, kList = 14, kProgress = 15, kOwner = 16;
HWND gForm, gLabel;

// "ČĆĐŠŽ čćđšž" in Windows-1250.
const char kLetters[] = "\xC8\xC6\xD0\x8A\x8E \xE8\xE6\xF0\x9A\x9E";

void show(const std::string& what) { SetWindowTextA(gLabel, what.c_str()); }

void addColumn(HWND lv, int index, const char* text, int width) {
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.pszText = const_cast<char*>(text);
  c.cx = width;
  SendMessageA(lv, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&c));
}

void addRow(HWND lv, int row, const char* a, const char* b) {
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.iItem = row;
  it.pszText = const_cast<char*>(a);
  SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  it.iSubItem = 1;
  it.pszText = const_cast<char*>(b);
  SendMessageA(lv, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&it));
}

HWND child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, gForm,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                         nullptr);
}

LRESULT CALLBACK formProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) show("clicked " + std::to_string(LOWORD(wp)));
      return 0;
    case WM_MOUSEMOVE:
      show("mouse " + std::to_string(static_cast<short>(LOWORD(lp))) + "," +
           std::to_string(static_cast<short>(HIWORD(lp))) + ((wp & MK_LBUTTON) ? " lbutton" : ""));
      return 0;
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      FillRect(d->hDC, &d->rcItem, GetSysColorBrush(COLOR_BTNFACE));
      DrawTextA(d->hDC, "Owner", -1, &d->rcItem, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      return TRUE;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

int runForm() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  WNDCLASSA wc{};
  wc.lpfnWndProc = formProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "DemoForm";
  RegisterClassA(&wc);
  std::string title = std::string("Demo ") + kLetters;
  gForm =
      CreateWindowExA(0, "DemoForm", title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                      10, 110, 620, 380, nullptr, nullptr, wc.hInstance, nullptr);
  gLabel = child("STATIC", "ready", 0, 60, 300, 400, 20, kLabel);
  child("BUTTON", "Start", BS_PUSHBUTTON, 420, 250, 150, 40, kStart);
  HWND check = child("BUTTON", "Pakiranje", BS_AUTOCHECKBOX, 40, 270, 100, 20, kCheck);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  EnableWindow(child("BUTTON", "Off", BS_PUSHBUTTON, 200, 270, 60, 20, kOff), FALSE);
  child("BUTTON", "", BS_OWNERDRAW, 280, 250, 100, 40, kOwner);
  HWND lv = child(WC_LISTVIEWA, "", LVS_REPORT | WS_BORDER, 40, 20, 530, 200, kList);
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  addColumn(lv, 0, "Rbr", 40);
  addColumn(lv, 1, "Datoteka", 340);
  addColumn(lv, 2, "Status", 140);
  addRow(lv, 0, "1", "C:\\DATA\\KD.DBF");
  addRow(lv, 1, "2", kLetters);
  addRow(lv, 2, "3", "C:\\DATA\\RADN.DBF");
  HWND bar = child(PROGRESS_CLASSA, "", PBS_SMOOTH, 40, 230, 200, 16, kProgress);
  SendMessageA(bar, PBM_SETRANGE32, 0, 100);
  SendMessageA(bar, PBM_SETPOS, 42, 0);
  ShowWindow(gForm, SW_SHOW);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    // The tool binds its keys this way: only while its window is the active one.
    if (m.message == WM_KEYDOWN && GetActiveWindow() == gForm) show("key " + std::to_string(m.wParam));
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmd, int) {
  std::string args = cmd ? cmd : "";
  if (args == "box") {
    std::string text = std::string("Gre\x9Aka: ") + kLetters + "\r\ndruga linija";
    return MessageBoxA(nullptr, text.c_str(), "Naslov", MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL);
  }
  if (args.rfind("open ", 0) == 0) {
    HANDLE h = CreateFileA(args.substr(5).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    CloseHandle(h);
    return 0;
  }
  return runForm();
}
