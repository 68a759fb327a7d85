// list-windows, wait-window, wait-gone, get-title and dump: reading what the
// program under test shows.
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

// Bounds each message sent to the program under test, so a hung program delays the driver by at
// most this long per message.
constexpr UINT kMsgTimeoutMs = 2000;
// The remote buffer's length in UTF-16 units; longer list-view texts are cut to it.
constexpr size_t kTextChars = 2048;

// The answer to a message that carries no pointer, or fallback when the program hangs.
LRESULT ask(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT fallback = -1) {
  DWORD_PTR result = 0;
  // Both a timeout and a hung target return the fallback. With the default, a failed BM_GETCHECK
  // prints check=-1, and the callers that pass 0 turn failure into an empty count or handle.
  if (!SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, kMsgTimeoutMs, &result)) return fallback;
  return static_cast<LRESULT>(result);
}

// Lowercase hex with a 0x prefix, e.g. 255 gives 0xff.
std::string hex(unsigned long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", v);
  return buf;
}

// For example, left=10 top=20 right=110 bottom=70 gives " x=10 y=20 w=100 h=50". The leading space
// lets callers append it directly.
std::string geometry(const RECT& r) {
  return " x=" + std::to_string(r.left) + " y=" + std::to_string(r.top) +
         " w=" + std::to_string(r.right - r.left) + " h=" + std::to_string(r.bottom - r.top);
}

std::string styles(HWND h) {
  // The LONG is cast to DWORD first so that a style with its top bit set is not sign-extended to
  // 64 bits in hex.
  return " style=" + hex(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE))) +
         " exstyle=" + hex(static_cast<DWORD>(GetWindowLongW(h, GWL_EXSTYLE))) +
         " enabled=" + (IsWindowEnabled(h) ? "1" : "0") + " visible=" + (IsWindowVisible(h) ? "1" : "0");
}

const char* buttonKind(DWORD style) {
  // Only the BS_TYPEMASK bits choose the kind; any type not listed prints as "other".
  switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
      return "pushbutton";
    case BS_DEFPUSHBUTTON:
      return "defpushbutton";
    case BS_CHECKBOX:
      return "checkbox";
    case BS_AUTOCHECKBOX:
      return "autocheckbox";
    case BS_RADIOBUTTON:
      return "radiobutton";
    case BS_3STATE:
      return "3state";
    case BS_AUTO3STATE:
      return "auto3state";
    case BS_GROUPBOX:
      return "groupbox";
    case BS_AUTORADIOBUTTON:
      return "autoradiobutton";
    case BS_OWNERDRAW:
      return "ownerdraw";
    default:
      return "other";
  }
}

// Reads a list-view's item or column text through a block in its owner's memory.
struct ListViewReader {
  HWND lv;
  RemoteMemory mem;
  // One remote block: the structure at offset 0, with its text buffer starting right after it. The
  // size covers either structure followed by kTextChars wide characters.
  explicit ListViewReader(HWND h) : lv(h), mem(h, sizeof(LVITEMW) + sizeof(LVCOLUMNW) + kTextChars * 2) {}

  // Sends LVM_GETITEMTEXTW with a remote LVITEMW whose pszText points into the same block. The
  // reply's character count limits how much readText copies back.
  std::string itemText(int item, int sub) {
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = reinterpret_cast<LPWSTR>(mem.at(sizeof(LVITEMW)));
    it.cchTextMax = kTextChars;
    wchar_t zero = 0;
    mem.write(sizeof(LVITEMW), &zero, sizeof zero);
    // If the structure cannot be placed, the message is not sent and the text is empty.
    if (!mem.write(0, &it, sizeof it)) return {};
    LRESULT n = ask(lv, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), mem.param(0), 0);
    return readText(sizeof(LVITEMW), n);
  }

  bool column(int index, std::string& text, int& width) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = reinterpret_cast<LPWSTR>(mem.at(sizeof(LVCOLUMNW)));
    col.cchTextMax = kTextChars;
    wchar_t zero = 0;
    // Cleared because readText below reads the whole buffer up to its first zero instead of a
    // returned length, so text from an earlier call cannot show through if nothing is written.
    mem.write(sizeof(LVCOLUMNW), &zero, sizeof zero);
    if (!mem.write(0, &col, sizeof col)) return false;
    // Fallback 0 makes a hung or failed reply end the column loop in dumpListView.
    if (ask(lv, LVM_GETCOLUMNW, static_cast<WPARAM>(index), mem.param(0), 0) == 0) return false;
    // Read back because the list writes cx into the remote copy, not the local one.
    mem.read(0, &col, sizeof col);
    width = col.cx;
    text = readText(sizeof(LVCOLUMNW), static_cast<LRESULT>(kTextChars));
    return true;
  }

  // Copies min(maxChars, kTextChars) wide characters and cuts at the first zero. For example, a
  // column read passes 2048, so "Name" reads 2048 units and keeps 4.
  std::string readText(size_t offset, LRESULT maxChars) {
    if (maxChars <= 0) return {};
    std::wstring buf(static_cast<size_t>(maxChars) < kTextChars ? static_cast<size_t>(maxChars) : kTextChars,
                     L'\0');
    mem.read(offset, buf.data(), buf.size() * sizeof(wchar_t));
    size_t end = buf.find(L'\0');
    if (end != std::wstring::npos) buf.resize(end);
    return toCp1250(buf);
  }
};

void dumpListView(HWND lv) {
  ListViewReader reader(lv);
  // Nothing is sent without the remote block, since every text query needs it.
  if (!reader.mem.ok()) {
    std::printf("  error text=%s\n", quoted("cannot reach the list's process memory").c_str());
    return;
  }
  HWND header = reinterpret_cast<HWND>(ask(lv, LVM_GETHEADER, 0, 0, 0));
  // A missing header gives zero columns, but each row still prints the text of column 0.
  int columns = header ? static_cast<int>(ask(header, HDM_GETITEMCOUNT, 0, 0, 0)) : 0;
  for (int c = 0; c < columns; ++c) {
    std::string text;
    int width = 0;
    // Stops at the first column that cannot be read instead of printing a blank one.
    if (!reader.column(c, text, width)) break;
    // Indexes are printed 1-based, matching the row numbers that select-rows takes.
    std::printf("  column index=%d text=%s width=%d\n", c + 1, quoted(text).c_str(), width);
  }
  int items = static_cast<int>(ask(lv, LVM_GETITEMCOUNT, 0, 0, 0));
  for (int i = 0; i < items; ++i) {
    LRESULT state = ask(lv, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED | LVIS_FOCUSED, 0);
    std::printf("  item row=%d selected=%d focused=%d", i + 1, (state & LVIS_SELECTED) ? 1 : 0,
                (state & LVIS_FOCUSED) ? 1 : 0);
    for (int c = 0; c < (columns ? columns : 1); ++c)
      std::printf(" text%d=%s", c + 1, quoted(reader.itemText(i, c)).c_str());
    std::printf("\n");
  }
}

// Builds one control line with hwnd, parent, class, id, text, the geometry of rectIn against top,
// and the styles. Buttons add kind and check state, progress bars add position and range, and list
// views add counts and extended style, then their column and item lines.
void dumpControl(HWND h, HWND top) {
  std::string cls = windowClass(h);
  DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
  std::string line = "control hwnd=" + hwndText(h) + " parent=" + hwndText(GetParent(h)) +
                     " class=" + quoted(cls) + " id=" + std::to_string(GetDlgCtrlID(h)) +
                     " text=" + quoted(controlText(h)) + geometry(rectIn(h, top)) + styles(h);
  std::string lower = lowerAscii(cls);
  if (lower == "button") {
    line += std::string(" kind=") + buttonKind(style) + " check=" + std::to_string(ask(h, BM_GETCHECK, 0, 0));
  } else if (lower == "msctls_progress32") {
    // PBM_GETRANGE returns the low limit when wParam is TRUE and the high limit when it is FALSE.
    line += " pos=" + std::to_string(ask(h, PBM_GETPOS, 0, 0)) +
            " min=" + std::to_string(ask(h, PBM_GETRANGE, TRUE, 0)) +
            " max=" + std::to_string(ask(h, PBM_GETRANGE, FALSE, 0));
  } else if (lower == "syslistview32") {
    line += " items=" + std::to_string(ask(h, LVM_GETITEMCOUNT, 0, 0)) +
            " selcount=" + std::to_string(ask(h, LVM_GETSELECTEDCOUNT, 0, 0)) + " lvexstyle=" +
            hex(static_cast<unsigned long long>(ask(h, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0, 0)));
  }
  std::printf("%s\n", line.c_str());
  if (lower == "syslistview32") dumpListView(h);
}

void printWindowLine(const char* tag, HWND h) {
  // Zero-initialised, so a failed rect query prints zeros. GetWindowRect gives screen coordinates,
  // and the client rect's size gives client_w and client_h.
  RECT outer{}, client{};
  GetWindowRect(h, &outer);
  GetClientRect(h, &client);
  std::printf("%s hwnd=%s class=%s title=%s%s client_w=%ld client_h=%ld%s pid=%lu\n", tag,
              hwndText(h).c_str(), quoted(windowClass(h)).c_str(), quoted(windowTitle(h)).c_str(),
              geometry(outer).c_str(), client.right - client.left, client.bottom - client.top,
              styles(h).c_str(), static_cast<unsigned long>(windowProcessId(h)));
}

}  // namespace

// Waits with o.timeoutMs. The temporary made by the class concatenation lives until the end of the
// whole fprintf expression, so its c_str stays valid while printing.
HWND targetWindow(const Options& o) {
  HWND h = waitTopWindow(o.query, o.timeoutMs);
  if (!h)
    std::fprintf(stderr, "windriver: no visible window with title %s%s within %u ms\n",
                 quoted(o.query.title).c_str(),
                 o.query.className.empty() ? "" : (" and class " + o.query.className).c_str(), o.timeoutMs);
  return h;
}

int cmdListWindows(const Options& o) {
  for (HWND h : topWindows(o.all)) printWindowLine("window", h);
  return kOk;
}

int cmdWaitWindow(const Options& o, unsigned timeoutMs) {
  // A copy, so the command's own timeout replaces --timeout only for this wait.
  Options waiting = o;
  waiting.timeoutMs = timeoutMs;
  HWND h = targetWindow(waiting);
  if (!h) return kTimeout;
  std::printf("%s\n", hwndText(h).c_str());
  return kOk;
}

// Polls every 50 ms. A window that is already absent prints gone at once, even with a timeout of
// 0.
int cmdWaitGone(const Options& o, unsigned timeoutMs) {
  DWORD start = GetTickCount();
  while (findTopWindow(o.query)) {
    if (GetTickCount() - start >= timeoutMs) {
      std::fprintf(stderr, "windriver: window %s still there after %u ms\n", quoted(o.query.title).c_str(),
                   timeoutMs);
      return kTimeout;
    }
    Sleep(50);
  }
  std::printf("gone\n");
  return kOk;
}

int cmdGetTitle(const Options& o) {
  HWND h = targetWindow(o);
  if (!h) return kTimeout;
  std::printf("title=%s\n", quoted(windowTitle(h)).c_str());
  return kOk;
}

int cmdDump(const Options& o) {
  HWND top = targetWindow(o);
  if (!top) return kTimeout;
  printWindowLine("window", top);
  // Prints controls in descendants order, each one's list-view lines directly after its control
  // line.
  for (HWND h : descendants(top)) dumpControl(h, top);
  return kOk;
}

}  // namespace windriver
