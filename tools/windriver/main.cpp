// windriver: drives the windows of a program under test, for end-to-end tests
// run under Wine. It must run in the same Wine prefix (and so under the same
// window server) as the program, which makes that program's windows its own
// top-level window list.
//
//   windriver [options] <command> <arguments...>
//
//   wait-window <title> <timeout-ms>     prints the handle of the first visible top-level window
//                                        whose title contains <title> ("" matches any window)
//   wait-gone <title> <timeout-ms>       waits until no such window is left; prints "gone"
//   list-windows                         one "window" line per visible top-level window (--all: hidden too)
//   get-title <title>                    title="..."
//   dump <title>                         a "window" line, then one "control" line per descendant;
//                                        a list view adds "column" and "item" lines
//   click <title> <control>              BM_CLICK on a button (a click at its centre on other controls)
//   key <title> <key>                    makes the window the foreground window and types the key
//   mouse <title> <x> <y>                posts WM_MOUSEMOVE at client coordinates (--lbutton: button held)
//   select-rows <title> <listview> <row...>  selects exactly these rows (1-based); first row focused
//   close <title>                        posts WM_CLOSE
//   setpos <title> <x> <y>               moves the window (screen coordinates)
//   pixel <title> <x> <y>                rgb=r,g,b of the screen at client coordinates
//   answer-box <text> <button> <timeout-ms>  waits for a message box whose text contains <text>,
//                                        prints its "box" line and presses OK|Cancel|Yes|No|Retry|...
//   box-text <timeout-ms> [<text>]       waits for a message box and prints its "box" line
//   box-life <timeout-ms> [<text>]       prints "watching", waits for a message box, prints its
//                                        "box" line, waits until it is gone and prints
//                                        "gone life_ms=<n> up_at_start=<0|1>": how long it stayed,
//                                        from first seen (up_at_start=1: it was already up, so
//                                        it stayed longer than that); each wait <timeout-ms>
//   hold <path> <seconds>                opens the file with no sharing, prints "held", keeps it
//                                        open for the given seconds, prints "released"
//
// <title> is a substring of the window title (ASCII letter case ignored), or
// 0x<hex> for a window handle. <control> is "#<id>", or a control's text
// (without & accelerators, ASCII case ignored), or else a number taken as an
// id. <listview> is "#<id>" or the 1-based place among the window's list
// views. <key> is a virtual-key number (46, 0x2e), a name (Delete, F6,
// Return, Escape, Tab, Space, Up ...) or one letter or digit.
//
// Options, anywhere on the line:
//   --class <name>   the window's class must be <name> (#32770 for dialogs)
//   --exact          the title must equal <title> (so --exact "" finds untitled windows)
//   --timeout <ms>   how long commands other than the wait-* ones wait for their window (5000)
//   --all            list-windows: hidden windows too
//   --post           key: post WM_KEYDOWN/WM_KEYUP to the focused control, no foreground change
//   --input          key: synthesized input only (fail when the window cannot be made foreground);
//                    mouse: move the pointer with synthesized input instead of posting
//   --shift --ctrl --alt   key: modifiers held (synthesized input only)
//   --title <text>   answer-box, box-text, box-life: the box's title must equal <text>
//                    ("" for untitled boxes)
//   --force          click: click a disabled control too
//   --command        click: post WM_COMMAND/BN_CLICKED to the control's parent instead
//
// Arguments are taken as Unicode and turned into Windows-1250, the tool's code
// page, so Croatian letters typed in UTF-8 match the program's texts. Every
// text printed is quoted: printable ASCII as is, a backslash as \\, a double
// quote and every other byte as \xNN of its Windows-1250 code.
//
// Lines are "tag key=value key=value ...". Exit codes: 0 done, 1 timed out or
// window not found, 2 bad arguments, 3 control disabled (click), 4 failed.
#include <windows.h>
// after windows.h, which they need
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "text.h"

using namespace windriver;

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "windriver: %s (see the comment at the top of tools/windriver/main.cpp)\n", why);
  return kUsage;
}

bool toInt(const std::string& s, int& out) {
  long long v = 0;
  if (!parseNumber(s, v)) return false;
  out = static_cast<int>(v);
  return true;
}

int run(std::vector<std::string> args, std::vector<std::wstring> wide) {
  Options o;
  std::vector<std::string> pos;
  std::vector<std::wstring> wpos;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--class") {
      if (!value(o.query.className)) return usage("--class needs a name");
    } else if (a == "--timeout") {
      int ms = 0;
      if (!value(v) || !toInt(v, ms) || ms < 0) return usage("--timeout needs milliseconds");
      o.timeoutMs = static_cast<unsigned>(ms);
    } else if (a == "--title") {
      if (!value(o.boxTitle)) return usage("--title needs a text");
      o.hasBoxTitle = true;
    } else if (a == "--exact") {
      o.query.exact = true;
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--post") {
      o.post = true;
    } else if (a == "--input") {
      o.input = true;
    } else if (a == "--lbutton") {
      o.lbutton = true;
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--command") {
      o.command = true;
    } else if (a == "--shift") {
      o.shift = true;
    } else if (a == "--ctrl") {
      o.ctrl = true;
    } else if (a == "--alt") {
      o.alt = true;
    } else if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
      return usage(("unknown option " + a).c_str());
    } else {
      pos.push_back(a);
      wpos.push_back(wide[i]);
    }
  }
  if (pos.empty()) return usage("no command");
  const std::string cmd = pos[0];
  size_t n = pos.size() - 1;
  if (n >= 1) o.query.title = pos[1];
  int x = 0, y = 0, ms = 0;

  if (cmd == "list-windows") return cmdListWindows(o);
  if (cmd == "wait-window" || cmd == "wait-gone") {
    if (n != 2 || !toInt(pos[2], ms)) return usage("usage: wait-window|wait-gone <title> <timeout-ms>");
    return cmd == "wait-window" ? cmdWaitWindow(o, static_cast<unsigned>(ms))
                                : cmdWaitGone(o, static_cast<unsigned>(ms));
  }
  if (cmd == "dump" || cmd == "get-title" || cmd == "close") {
    if (n != 1) return usage(("usage: " + cmd + " <title>").c_str());
    return cmd == "dump" ? cmdDump(o) : cmd == "close" ? cmdClose(o) : cmdGetTitle(o);
  }
  if (cmd == "click") {
    if (n != 2) return usage("usage: click <title> <control>");
    return cmdClick(o, pos[2]);
  }
  if (cmd == "key") {
    if (n != 2) return usage("usage: key <title> <key>");
    return cmdKey(o, pos[2]);
  }
  if (cmd == "mouse" || cmd == "setpos" || cmd == "pixel") {
    if (n != 3 || !toInt(pos[2], x) || !toInt(pos[3], y))
      return usage(("usage: " + cmd + " <title> <x> <y>").c_str());
    return cmd == "mouse" ? cmdMouse(o, x, y) : cmd == "setpos" ? cmdSetPos(o, x, y) : cmdPixel(o, x, y);
  }
  if (cmd == "select-rows") {
    if (n < 3) return usage("usage: select-rows <title> <listview> <row...>");
    std::vector<int> rows;
    for (size_t i = 3; i < pos.size(); ++i) {
      int r = 0;
      if (!toInt(pos[i], r) || r < 1) return usage("rows are numbers from 1");
      rows.push_back(r);
    }
    return cmdSelectRows(o, pos[2], rows);
  }
  if (cmd == "answer-box") {
    if (n != 3 || !toInt(pos[3], ms)) return usage("usage: answer-box <text> <button> <timeout-ms>");
    return cmdAnswerBox(o, pos[1], pos[2], static_cast<unsigned>(ms));
  }
  if (cmd == "box-text") {
    if (n < 1 || n > 2 || !toInt(pos[1], ms)) return usage("usage: box-text <timeout-ms> [<text>]");
    return cmdBoxText(o, n == 2 ? pos[2] : std::string(), static_cast<unsigned>(ms));
  }
  if (cmd == "box-life") {
    if (n < 1 || n > 2 || !toInt(pos[1], ms)) return usage("usage: box-life <timeout-ms> [<text>]");
    return cmdBoxLife(o, n == 2 ? pos[2] : std::string(), static_cast<unsigned>(ms));
  }
  if (cmd == "hold") {
    char* end = nullptr;
    double seconds = n == 2 ? std::strtod(pos[2].c_str(), &end) : -1;
    if (n != 2 || !end || *end || seconds < 0) return usage("usage: hold <path> <seconds>");
    return cmdHold(wpos[1], seconds);
  }
  return usage(("unknown command " + cmd).c_str());
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  std::vector<std::wstring> wide;
  for (int i = 1; argv && i < argc; ++i) {
    wide.emplace_back(argv[i]);
    args.push_back(toCp1250(argv[i]));
  }
  LocalFree(argv);
  int rc = run(std::move(args), std::move(wide));
  std::fflush(stdout);
  return rc;
}
