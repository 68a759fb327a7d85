// Key bindings act only while their window is the active window, for keys
// from the input (through whichever loop takes them) and keys posted to a
// control. Runs alone: input goes to the foreground window, which another
// test program sharing the Wine server could take.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/ui/toolkit.h"
#include "tests/ui/form_fixture.h"

namespace {

using namespace testui::form;

// Input goes to the foreground window; make sure it is ours before sending.
bool toFront(HWND w) {
  for (int i = 0; i < 50; ++i) {
    SetForegroundWindow(w);
    SetActiveWindow(w);
    pump();
    if (GetForegroundWindow() == w && GetActiveWindow() == w) return true;
  }
  return false;
}

TEST_F(Toolkit, KeysActOnlyWhileTheirWindowIsActive) {
  defineForm();
  HWND form = handle("Form");
  ASSERT_TRUE(toFront(form));

  // Keys posted to a focused control, as another program would send them.
  HWND grid = handle("Form", "grid_1");
  PostMessageA(grid, WM_KEYDOWN, VK_DELETE, 1);
  PostMessageA(grid, WM_KEYUP, VK_DELETE, static_cast<LPARAM>(0xC0000001u));
  pump();
  EXPECT_EQ(n.del, 1);
  // Keys from the input, through whatever loop takes them.
  SetFocus(grid);
  sendKey(VK_F6);
  EXPECT_TRUE(pumpUntil([&] { return n.f6 == 1; })) << "F6 from the input";

  // Another window active: the form's keys do nothing.
  ui::defineWindow(panelDef());
  ui::ACTIVATEWINDOW("mali");
  ASSERT_TRUE(pumpUntil([] { return GetActiveWindow() == handle("Mali"); })) << "the panel is the active window";
  PostMessageA(handle("Mali"), WM_KEYDOWN, VK_DELETE, 1);
  sendKey(VK_F6);
  sendKey(VK_DELETE);
  pump();
  EXPECT_EQ(n.del, 1);
  EXPECT_EQ(n.f6, 1);

  ui::DOMETHOD("Mali", "", "RELEASE");
  ASSERT_TRUE(toFront(form));
  sendKey(VK_DELETE);
  EXPECT_TRUE(pumpUntil([&] { return n.del == 2; })) << "active again";

  // With a modifier the key is not the bound one.
  INPUT in[4] = {};
  for (INPUT& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_SHIFT;
  in[1].ki.wVk = VK_DELETE;
  in[2].ki.wVk = VK_DELETE;
  in[2].ki.dwFlags = KEYEVENTF_KEYUP;
  in[3].ki.wVk = VK_SHIFT;
  in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof(INPUT));
  pump();
  EXPECT_EQ(n.del, 2);
}

}  // namespace
