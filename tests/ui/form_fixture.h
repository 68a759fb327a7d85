// A window in the form of the tool's control window and its help panel, built
// from their tables, for the toolkit's test programs.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/ui/toolkit.h"

namespace testui::form {

namespace ui = plat::ui;
using plat::Value;

inline constexpr int kGrey = 14606046;  // 222, 222, 222
inline constexpr int kWhite = 16777215;

inline int g_colourCalls = 0;
inline int stripes(const ui::GridRow&, int row) {
  ++g_colourCalls;
  return row % 2 == 0 ? kGrey : kWhite;
}

inline std::vector<ui::GridRow> numberedRows(int n) {
  std::vector<ui::GridRow> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({std::to_string(i), "C:\\DATA\\T" + std::to_string(i) + ".DBF", ""});
  return rows;
}

struct Counters {
  int start = 0, check = 0, del = 0, f6 = 0, moves = 0, releases = 0;
};

// A window in the form of the tool's control window.
inline ui::WindowDef formDef(Counters& n, int rows = 6) {
  ui::WindowDef d;
  d.name = "Form";
  d.title = "QOR: Venkor v1.1";
  d.x = 10; d.y = 110; d.w = 620; d.h = 380;
  d.kind = ui::WindowKind::Main;
  d.style.minimizeBox = d.style.maximizeBox = true;
  d.onRelease = [&n] { ++n.releases; };
  d.onMouseMove = [&n] { ++n.moves; };
  d.keys = {{VK_DELETE, [&n] { ++n.del; }}, {VK_F6, [&n] { ++n.f6; }}};
  d.controls.push_back(ui::controlDef(ui::ControlKind::Label, "LABEL2", 60, 100, 520, 20, "-"));
  auto radio = ui::controlDef(ui::ControlKind::RadioGroup, "radio1", 40, 220, 120, 0);
  radio.options = {"437", "852"};
  d.controls.push_back(radio);
  auto c1 = ui::controlDef(ui::ControlKind::CheckBox, "check1", 40, 270, 100, 20, "Pakiranje");
  c1.value = Value::logical(true);
  d.controls.push_back(c1);
  auto c2 = ui::controlDef(ui::ControlKind::CheckBox, "check2", 40, 290, 100, 20, "Reindeksiranje");
  c2.value = Value::logical(true);
  d.controls.push_back(c2);
  auto b1 = ui::controlDef(ui::ControlKind::Button, "button1", 40, 310, 100, 20, "Provjeri baze");
  b1.onClick = [&n] { ++n.check; };
  d.controls.push_back(b1);
  auto b2 = ui::controlDef(ui::ControlKind::OwnerDrawButton, "button2", 420, 250, 150, 40, "Start");
  b2.onClick = [&n] { ++n.start; };
  d.controls.push_back(b2);
  auto grid = ui::controlDef(ui::ControlKind::Grid, "grid_1", 40, 20, 530, 200);
  grid.columns = {{"Rbr", 40}, {"Datoteka", 340}, {"Status", 140}};
  grid.rows = numberedRows(rows);
  grid.rowColour = stripes;
  d.controls.push_back(grid);
  d.controls.push_back(ui::controlDef(ui::ControlKind::Label, "Label1", 60, 70, 400, 26));
  d.controls.push_back(ui::controlDef(ui::ControlKind::ProgressBar, "Progress_1", 40, 140, 520, 20));
  d.controls.push_back(ui::controlDef(ui::ControlKind::Label, "labu", 600, 330, 10, 18, "?"));
  return d;
}

inline HWND handle(const char* window, const char* ctl = "") { return static_cast<HWND>(ui::nativeHandle(window, ctl)); }

inline RECT clientRectOf(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline void pump() {
  for (int i = 0; i < 5; ++i) {
    ui::PROCESSMESSAGES();
    Sleep(20);
  }
}

// Pumps messages until done() holds or a generous deadline passes, for a state
// the system reaches in its own time (activation, input from SendInput): on a
// loaded machine under Wine that can take far longer than pump()'s 100 ms.
// Returns whether done() held.
template <class Done>
bool pumpUntil(Done done, DWORD deadlineMs = 10000) {
  const DWORD start = GetTickCount();
  for (;;) {
    ui::PROCESSMESSAGES();
    if (done()) return true;
    if (GetTickCount() - start > deadlineMs) return false;
    Sleep(10);
  }
}

inline void sendKey(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

inline ui::WindowDef panelDef() {
  ui::WindowDef d;
  d.name = "Mali";
  d.title = "Meni";
  d.x = 300; d.y = 50; d.w = 304; d.h = 400;
  d.kind = ui::WindowKind::Panel;
  d.backColour = ui::rgb(100, 100, 100);
  d.controls.push_back(ui::controlDef(ui::ControlKind::Frame, "frra", 1, 1, 300, 398));
  auto l = ui::controlDef(ui::ControlKind::Label, "llaa02", 20, 20, 300, 20,
                          " Mo\x9E"
                          "e se pokrenuti sa:");
  l.backColour = ui::rgb(100, 100, 100);
  l.fontColour = ui::rgb(220, 220, 220);
  d.controls.push_back(l);
  auto link = ui::controlDef(ui::ControlKind::Hyperlink, "link", 20, 358, 70, 20, "venkor");
  link.address = "http://localhost/";
  link.backColour = ui::rgb(100, 100, 100);
  link.fontColour = ui::rgb(220, 220, 220);
  d.controls.push_back(link);
  return d;
}

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::setMainReleaseEndsProcess(false);
    g_colourCalls = 0;
  }
  void TearDown() override {
    for (const char* w : {"Mali", "Winstru", "Form", "Other"})
      if (ui::ISWINDOWDEFINED(w)) ui::DOMETHOD(w, "", "RELEASE");
    pump();
  }
  void defineForm(int rows = 6) {
    ui::defineWindow(formDef(n, rows));
    ui::SETPROPERTY("Form", "", "visible", Value::logical(true));
    pump();
  }
  Counters n;
};

}  // namespace testui::form
