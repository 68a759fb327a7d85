/*
 * Enumerates top-level windows and their descendants, matches them against a WindowQuery or a
 * control reference, and reads titles, classes and control texts as Windows-1250 bytes.
 * findTopWindow filters the visible windows of topWindows through matches, and waitTopWindow
 * repeats that search every 50 ms. findControl walks descendants and compares each controlText
 * after stripping accelerators. Control texts are read by messages with a time limit, falling back
 * to the window manager's copy when the program does not answer.
 */
#include "window_find.h"

#include <cstdio>

#include "text.h"

namespace windriver {

namespace {

// Limit for each of the two messages controlText sends before it falls back.
constexpr UINT kTextTimeoutMs = 2000;

BOOL CALLBACK collectTop(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK collectChild(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

// Drops each single '&' and keeps one '&' of a doubled pair: "&Save && Exit" becomes "Save &
// Exit".
std::string withoutAccelerators(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace

std::vector<HWND> topWindows(bool includeHidden) {
  std::vector<HWND> all;
  EnumWindows(collectTop, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> out;
  DWORD self = GetCurrentProcessId();
  for (HWND h : all) {
    if (windowProcessId(h) == self) continue;
    if (!includeHidden && !IsWindowVisible(h)) continue;
    out.push_back(h);
  }
  return out;
}

bool matches(HWND hwnd, const WindowQuery& query) {
  if (!query.className.empty() && lowerAscii(windowClass(hwnd)) != lowerAscii(query.className)) return false;
  std::string title = windowTitle(hwnd);
  // The exact path keeps letter case, unlike the substring path below.
  if (query.exact) return title == query.title;
  return containsNoCase(title, query.title);
}

HWND findTopWindow(const WindowQuery& query) {
  // A title such as "0x1a2b" is read as a handle. Only IsWindow is checked, not class, visibility
  // or process. A title that fails to parse falls through to title matching.
  if (query.title.size() > 2 && query.title[0] == '0' && (query.title[1] == 'x' || query.title[1] == 'X')) {
    long long v = 0;
    if (parseNumber(query.title, v)) {
      HWND h = reinterpret_cast<HWND>(static_cast<INT_PTR>(v));
      return IsWindow(h) ? h : nullptr;
    }
  }
  for (HWND h : topWindows(false))
    if (matches(h, query)) return h;
  return nullptr;
}

HWND waitTopWindow(const WindowQuery& query, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND h = findTopWindow(query)) return h;
    // Unsigned subtraction keeps the elapsed time right across GetTickCount wraparound.
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    Sleep(50);
  }
}

std::string windowTitle(HWND hwnd) {
  wchar_t buf[4096];
  int n = GetWindowTextW(hwnd, buf, 4096);
  return toCp1250(std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0));
}

std::string windowClass(HWND hwnd) {
  wchar_t buf[256];
  int n = GetClassNameW(hwnd, buf, 256);
  return toCp1250(std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0));
}

std::string controlText(HWND hwnd) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTextTimeoutMs, &length)) {
    // One extra slot, because WM_GETTEXT counts the terminating null in its buffer size.
    std::wstring buf(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR got = 0;
    if (SendMessageTimeoutW(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()),
                            SMTO_ABORTIFHUNG, kTextTimeoutMs, &got)) {
      // Clamps to the first length in case the text grew between the two messages.
      buf.resize(got <= length ? static_cast<size_t>(got) : static_cast<size_t>(length));
      return toCp1250(buf);
    }
  }
  // A program that does not answer: fall back to the copy the window manager keeps.
  wchar_t buf[4096];
  int n = InternalGetWindowText(hwnd, buf, 4096);
  return toCp1250(std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0));
}

std::vector<HWND> descendants(HWND top) {
  std::vector<HWND> out;
  EnumChildWindows(top, collectChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

HWND findControl(HWND top, const std::string& ref, std::string& error) {
  std::vector<HWND> controls = descendants(top);
  long long id = 0;
  // "#12" looks at ids only and fails without trying texts.
  if (ref.size() > 1 && ref[0] == '#' && parseNumber(ref.substr(1), id)) {
    for (HWND h : controls)
      if (GetDlgCtrlID(h) == id) return h;
    error = "no control with id " + ref.substr(1);
    return nullptr;
  }
  std::string want = lowerAscii(withoutAccelerators(ref));
  for (HWND h : controls)
    if (lowerAscii(withoutAccelerators(controlText(h))) == want) return h;
  // A bare number is tried as an id only after no text matched, so a control whose text is "12"
  // wins over id 12.
  if (parseNumber(ref, id)) {
    for (HWND h : controls)
      if (GetDlgCtrlID(h) == id) return h;
  }
  error = "no control with text or id " + quoted(ref);
  return nullptr;
}

RECT rectIn(HWND control, HWND top) {
  RECT r{};
  GetWindowRect(control, &r);
  // Two points: the left-top and right-bottom corners, converted from screen coordinates to top's
  // client coordinates.
  MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

DWORD windowProcessId(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

std::string hwndText(HWND hwnd) {
  char buf[32];
  // Handle 0x1A2B prints as "0x1a2b", which findTopWindow accepts back as a title.
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
  return buf;
}

}  // namespace windriver
