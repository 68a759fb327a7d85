// answer-box, box-text and box-life: the system's message boxes (dialog class
// #32770), found by the text they show.
#include <cstdio>
#include <string>

#include "commands.h"
#include "text.h"

namespace windriver {

namespace {

struct ButtonName {
  const char* name;
  int id;
};
// The order here is the order in which buttonList prints names. cmdAnswerBox matches names against
// it with ASCII case ignored, so "yes" selects IDYES.
constexpr ButtonName kButtons[] = {
    {"OK", IDOK},         {"Cancel", IDCANCEL}, {"Abort", IDABORT}, {"Retry", IDRETRY},
    {"Ignore", IDIGNORE}, {"Yes", IDYES},       {"No", IDNO},       {"Close", 8},
    {"Help", 9},          {"TryAgain", 10},     {"Continue", 11},
};

// The texts of a box's static controls (the icon's is empty), joined by LF.
std::string boxText(HWND box) {
  std::string out;
  for (HWND h : descendants(box)) {
    // The class is lowercased before comparing, so Static and STATIC both count. Texts come out in
    // the order that descendants yields.
    if (lowerAscii(windowClass(h)) != "static") continue;
    std::string t = controlText(h);
    if (t.empty()) continue;
    if (!out.empty()) out += '\n';
    out += t;
  }
  return out;
}

// Returns the comma-separated names, in kButtons order, of each listed id that the box has as a
// visible item, e.g. "Yes,No". A hidden item with a known id is left out.
std::string buttonList(HWND box) {
  std::string out;
  for (const ButtonName& b : kButtons)
    if (HWND h = GetDlgItem(box, b.id); h && IsWindowVisible(h)) {
      if (!out.empty()) out += ',';
      out += b.name;
    }
  return out;
}

// Returns the first dialog-class window in topWindows order that passes both filters. The title
// must match exactly only when --title was given, and the box text must contain textPart with
// ASCII case ignored. An empty textPart is found in any text, so it matches any box.
HWND findBox(const Options& o, const std::string& textPart) {
  for (HWND h : topWindows(false))
    if (windowClass(h) == "#32770" && (!o.hasBoxTitle || windowTitle(h) == o.boxTitle) &&
        containsNoCase(boxText(h), textPart))
      return h;
  return nullptr;
}

// Polls findBox every pollMs. At least one look is made even with a timeout of 0. The unsigned
// tick difference stays correct across a GetTickCount wrap.
HWND waitBox(const Options& o, const std::string& textPart, unsigned timeoutMs, DWORD pollMs = 50) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND h = findBox(o, textPart)) return h;
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    Sleep(pollMs);
  }
}

void printBox(HWND box) {
  std::printf("box hwnd=%s title=%s text=%s buttons=%s\n", hwndText(box).c_str(),
              quoted(windowTitle(box)).c_str(), quoted(boxText(box)).c_str(), buttonList(box).c_str());
}

}  // namespace

int cmdBoxText(const Options& o, const std::string& textPart, unsigned timeoutMs) {
  HWND box = waitBox(o, textPart, timeoutMs);
  if (!box) return std::fprintf(stderr, "windriver: no message box within %u ms\n", timeoutMs), kTimeout;
  printBox(box);
  return kOk;
}

int cmdBoxLife(const Options& o, const std::string& textPart, unsigned timeoutMs) {
  // Looks often, so that the stay measured is the box's own to within a few
  // tens of milliseconds; "watching" tells the caller it may now show the box.
  constexpr DWORD kLookMs = 10;
  std::printf("watching\n");
  std::fflush(stdout);
  // Checked before the wait. If the box is already up, life_ms counts only from first sight, and
  // up_at_start=1 tells the caller so.
  const bool upAtStart = findBox(o, textPart) != nullptr;
  HWND box = waitBox(o, textPart, timeoutMs, kLookMs);
  if (!box) return std::fprintf(stderr, "windriver: no message box within %u ms\n", timeoutMs), kTimeout;
  // Taken before printBox, so the time spent printing is counted in life_ms.
  const DWORD seen = GetTickCount();
  printBox(box);
  // Flushed so that a caller reading the pipe gets the box line while the box is still up.
  std::fflush(stdout);
  // The box counts as gone once it is destroyed or hidden. This second wait is bounded by the same
  // timeoutMs, counted from first sight.
  while (IsWindow(box) && IsWindowVisible(box)) {
    if (GetTickCount() - seen >= timeoutMs)
      return std::fprintf(stderr, "windriver: the box stayed longer than %u ms\n", timeoutMs), kTimeout;
    Sleep(kLookMs);
  }
  std::printf("gone life_ms=%lu up_at_start=%d\n", static_cast<unsigned long>(GetTickCount() - seen),
              upAtStart ? 1 : 0);
  return kOk;
}

int cmdAnswerBox(const Options& o, const std::string& textPart, const std::string& button,
                 unsigned timeoutMs) {
  // Every id in kButtons is nonzero, so id stays 0 only when no name matched, and an unknown
  // button fails with kUsage before any waiting.
  int id = 0;
  for (const ButtonName& b : kButtons)
    if (lowerAscii(button) == lowerAscii(b.name)) id = b.id;
  if (!id) return std::fprintf(stderr, "windriver: unknown button %s\n", quoted(button).c_str()), kUsage;
  HWND box = waitBox(o, textPart, timeoutMs);
  if (!box)
    return std::fprintf(stderr, "windriver: no message box with text %s within %u ms\n",
                        quoted(textPart).c_str(), timeoutMs),
           kTimeout;
  printBox(box);
  HWND btn = GetDlgItem(box, id);
  // At this point the box line is already printed, so a failure here still leaves that line on
  // stdout.
  if (!btn) return std::fprintf(stderr, "windriver: the box has no %s button\n", button.c_str()), kFailed;
  // The box's own dialog procedure ends it on WM_COMMAND, whether or not it is active.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(btn));
  // The wait for the box to go is a fixed 5000 ms, checked every 20 ms, independent of timeoutMs.
  DWORD start = GetTickCount();
  while (IsWindow(box) && IsWindowVisible(box)) {
    if (GetTickCount() - start >= 5000)
      return std::fprintf(stderr, "windriver: the box did not close after %s\n", button.c_str()), kFailed;
    Sleep(20);
  }
  std::printf("pressed %s\n", button.c_str());
  return kOk;
}

}  // namespace windriver
