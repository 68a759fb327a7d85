// The driver's subcommands. Each prints its result as lines on stdout and
// returns the process exit code (see main.cpp for the codes).
#pragma once

#include <string>
#include <vector>

#include "window_find.h"

namespace windriver {

enum ExitCode { kOk = 0, kTimeout = 1, kUsage = 2, kDisabled = 3, kFailed = 4 };

// Options that every command may be given before or after its arguments.
struct Options {
  WindowQuery query;                              // the target window (title filled from the arguments)
  unsigned timeoutMs = 5000;                      // how long a command waits for its target window
  bool all = false;                               // list-windows: hidden windows too
  bool post = false;                              // key: PostMessage to the focused control instead of input
  bool input = false;                             // key and mouse: synthesized input only
  bool lbutton = false;                           // mouse: the left button is held
  bool force = false;                             // click: act on a disabled control too
  bool command = false;                           // click: post WM_COMMAND to the parent instead of BM_CLICK
  bool shift = false, ctrl = false, alt = false;  // key: modifiers (input only)
  bool hasBoxTitle = false;                       // box commands: the box's title must equal boxTitle
  std::string boxTitle;
};

int cmdListWindows(const Options& o);
int cmdWaitWindow(const Options& o, unsigned timeoutMs);
int cmdWaitGone(const Options& o, unsigned timeoutMs);
int cmdDump(const Options& o);
int cmdGetTitle(const Options& o);
int cmdClick(const Options& o, const std::string& control);
int cmdKey(const Options& o, const std::string& key);
int cmdMouse(const Options& o, int x, int y);
int cmdSelectRows(const Options& o, const std::string& listView, const std::vector<int>& rows);
int cmdClose(const Options& o);
int cmdSetPos(const Options& o, int x, int y);
int cmdPixel(const Options& o, int x, int y);
int cmdAnswerBox(const Options& o, const std::string& textPart, const std::string& button,
                 unsigned timeoutMs);
int cmdBoxText(const Options& o, const std::string& textPart, unsigned timeoutMs);
int cmdBoxLife(const Options& o, const std::string& textPart, unsigned timeoutMs);
int cmdHold(const std::wstring& path, double seconds);

// Finds the target window of o, waiting up to o.timeoutMs; prints why on failure.
HWND targetWindow(const Options& o);

}  // namespace windriver
