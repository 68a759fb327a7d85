// Timed and untimed message boxes, answered from a second thread the way an
// operator answers them, or left to time out.
#include "dorvest/common/msgt.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ui/toolkit.h"
#include "tests/ui/box_driver.h"

namespace {

using plat::Value;
using testui::BoxDriver;
using testui::SeenBox;

Value num(double n) { return Value::num(n); }
Value chr(const char* s) { return Value::chr(s); }

// Peeks with PM_NOREMOVE and filters on WM_QUIT alone, so the check finds a pending quit request
// in this thread's queue without taking it out; the tests call it after a box to show the box's
// timer left no quit request behind.
bool quitPending() {
  MSG msg;
  return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// A message posted after the box still arrives: the thread's queue works and
// holds no quit request in front of it.
bool queueStillRuns() {
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 9, 0, 0);
  MSG msg;
  bool sawQuit = false, sawOurs = false;
  // The loop empties the whole queue with PM_REMOVE and notes a WM_QUIT wherever it sits, so the
  // call consumes everything pending and belongs at the end of a test.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) sawQuit = true;
    if (msg.message == WM_APP + 9) sawOurs = true;
  }
  return sawOurs && !sawQuit;
}

// One timed press: the kind text given to MSGT, the button the driver presses, the number MSGT
// should return, and the buttons and default the box must show.
struct PressCase {
  const char* kind;
  int press;          // button id, or 0 for Enter
  double expected;    // result of MSGT
  unsigned buttons;   // expected button set, as a bit mask of ids
  int defaultButton;
};

// Sets bit `id` for each id, so order and repeats don't matter; {IDYES, IDNO} = {6, 7} gives 0x40
// | 0x80 = 0xC0. Ids must stay below 32 for the shift.
unsigned maskOf(const std::vector<int>& ids) {
  unsigned m = 0;
  for (int id : ids) m |= 1u << id;
  return m;
}

// Single-bit masks in the same layout maskOf builds, so an expected set such as kYes | kNo
// compares directly with the buttons the driver saw.
constexpr unsigned kOk = 1u << IDOK, kCancel = 1u << IDCANCEL, kRetry = 1u << IDRETRY, kYes = 1u << IDYES,
                   kNo = 1u << IDNO;

class TimedButtons : public ::testing::TestWithParam<PressCase> {};

TEST_P(TimedButtons, ReturnsTheButtonPressed) {
  const PressCase& c = GetParam();
  // The driver's callback runs on a second thread once the box appears, while MSGT blocks this
  // thread until the box closes; join waits for that callback to finish.
  BoxDriver driver([&](const SeenBox& box) {
    if (c.press) testui::press(box.hwnd, c.press);
    else testui::pressEnter(box.hwnd, box.defaultButton);
  });
  // Thirty seconds leaves the press, not the time-out, to close the box, so the result is the
  // button's number and never 0.
  Value result = dorvest::MSGT(num(30), chr("Pitanje?"), chr("Naslov"), chr(c.kind));
  driver.join();
  ASSERT_TRUE(driver.found);
  EXPECT_EQ(driver.seen.text, "Pitanje?");
  EXPECT_EQ(driver.seen.title, "Naslov");
  EXPECT_EQ(maskOf(driver.seen.buttons), c.buttons);
  EXPECT_EQ(driver.seen.defaultButton, c.defaultButton);
  EXPECT_TRUE(driver.seen.hasIcon);
  EXPECT_TRUE(driver.seen.exStyle & WS_EX_TOPMOST) << "system-modal boxes are topmost";
  EXPECT_EQ(driver.seen.owner, nullptr);
  ASSERT_TRUE(result.isNum());
  EXPECT_EQ(result.num(), c.expected);
  // The box closed by a button while its timer was still running; no quit request may be left
  // behind for the test thread's loop.
  EXPECT_FALSE(quitPending());
}

// "yesno" checks the upper-casing of the kind; the YESNO_ID case presses Enter, which takes its
// default No and returns 7.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TimedButtons,
    ::testing::Values(PressCase{"RETRYCANCEL", IDRETRY, 4, kRetry | kCancel, IDRETRY},
                      PressCase{"RETRYCANCEL", IDCANCEL, 2, kRetry | kCancel, IDRETRY},
                      PressCase{"OKCANCEL", IDOK, 1, kOk | kCancel, IDOK},
                      PressCase{"OKCANCEL", IDCANCEL, 2, kOk | kCancel, IDOK},
                      PressCase{"YESNO", IDYES, 6, kYes | kNo, IDYES},
                      PressCase{"YESNO", IDNO, 7, kYes | kNo, IDYES},
                      PressCase{"yesno", IDYES, 6, kYes | kNo, IDYES},
                      PressCase{"YESNO_ID", IDYES, 6, kYes | kNo, IDNO},
                      PressCase{"YESNO_ID", 0, 7, kYes | kNo, IDNO}));

// A timed plain kind; icon tells whether the box must show an icon.
struct PlainCase {
  Value kind;  // nil: not given
  bool icon;
};

class TimedPlain : public ::testing::TestWithParam<PlainCase> {};

// Whatever the plain kind, the box has only OK and MSGT gives nil even though OK was pressed.
TEST_P(TimedPlain, OkOnlyAndNoValue) {
  const PlainCase& c = GetParam();
  BoxDriver driver([](const SeenBox& box) { testui::press(box.hwnd, IDOK); });
  Value result = dorvest::MSGT(num(30), chr("Gotovo"), chr(""), c.kind);
  driver.join();
  ASSERT_TRUE(driver.found);
  EXPECT_EQ(maskOf(driver.seen.buttons), kOk);
  EXPECT_EQ(driver.seen.hasIcon, c.icon);
  EXPECT_TRUE(driver.seen.exStyle & WS_EX_TOPMOST);
  EXPECT_EQ(driver.seen.title, "");
  EXPECT_TRUE(result.isNil());
  EXPECT_FALSE(quitPending());
}

// "YESNO " with a trailing blank is not trimmed, so like "SOMETHING", "" and no kind at all it
// falls to the plain box without an icon; "stop" is upper-cased to STOP.
INSTANTIATE_TEST_SUITE_P(Kinds, TimedPlain,
                         ::testing::Values(PlainCase{Value(), false}, PlainCase{Value::chr("MSGBOX"), false},
                                           PlainCase{Value::chr("YESNO "), false},
                                           PlainCase{Value::chr("SOMETHING"), false},
                                           PlainCase{Value::chr(""), false}, PlainCase{Value::chr("INFO"), true},
                                           PlainCase{Value::chr("stop"), true},
                                           PlainCase{Value::chr("EXCLAMATION"), true}));

TEST(TimedBox, TimeOutAfterItsTimeGivesZeroAndLeavesNoQuitRequest) {
  // How long the box shows, watched from a second thread: its time, less the
  // moment it takes to show after its timer started. The call returns a little
  // later (Wine about two seconds after the box went), but not much.
  using std::chrono::milliseconds;
  // Starts at -1 so that a callback that never ran leaves a duration that fails both bounds.
  milliseconds shown{-1};
  BoxDriver driver([&](const SeenBox& box) {
    const auto seen = std::chrono::steady_clock::now();
    while (IsWindow(box.hwnd) && IsWindowVisible(box.hwnd)) std::this_thread::sleep_for(milliseconds(10));
    shown = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - seen);
  });
  const auto start = std::chrono::steady_clock::now();
  Value yesNo = dorvest::MSGT(num(2), chr("Nitko ne odgovara"), chr(""), chr("YESNO"));
  const auto returned = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  driver.join();
  ASSERT_TRUE(driver.found);
  // The lower bound gives 500 ms for the box to appear after its timer started; the upper leaves
  // 3000 ms of slack for slow systems.
  EXPECT_GE(shown.count(), 2000 - 500);
  EXPECT_LE(shown.count(), 2000 + 3000);
  // The call cannot return before the two-second timer fires, so 2000 ms is a hard floor.
  EXPECT_GE(returned.count(), 2000);
  EXPECT_LE(returned.count(), 2000 + 3000);
  ASSERT_TRUE(yesNo.isNum());
  // 0 is the time-out result of a kind with buttons.
  EXPECT_EQ(yesNo.num(), 0);
  EXPECT_FALSE(quitPending());
  // Called last, since it drains the queue.
  EXPECT_TRUE(queueStillRuns());
}

// Two boxes on one thread: the first, plain, times out with nil and must leave no quit request
// before the second, which times out with 0.
TEST(TimedBox, TwoInARowEachTimeOutOnItsOwn) {
  Value first = dorvest::MSGT(num(1), chr("prva"));
  EXPECT_TRUE(first.isNil());
  EXPECT_FALSE(quitPending());
  Value second = dorvest::MSGT(num(1), chr("druga"), chr(""), chr("OKCANCEL"));
  ASSERT_TRUE(second.isNum());
  EXPECT_EQ(second.num(), 0);
  EXPECT_TRUE(queueStillRuns());
}

TEST(TimedBox, FractionalSecondsAndTheNativeFrontEnd) {
  // 1.5 s: the box is still up after one second (the driver waits for it), and
  // the front end takes whole milliseconds.
  BoxDriver driver([](const SeenBox& box) { testui::press(box.hwnd, IDNO); });
  // The title is a number, so it shows empty; 30000.9 ms are taken as whole milliseconds; pressing
  // No gives 7.
  Value r = dorvest::C_T_MSGYESNO(chr("x"), num(5), num(30000.9));
  driver.join();
  ASSERT_TRUE(driver.found);
  EXPECT_EQ(driver.seen.title, "") << "a title that is not a text shows empty";
  EXPECT_EQ(r.num(), 7);
}

TEST(TimedBox, EmptyOrBlankTextGetsTheMarker) {
  struct Case {
    Value text;
    const char* shown;
  } cases[] = {{Value(), "Empty string!"},
               {Value::chr(""), "Empty string!"},
               {Value::chr("  "), "  Empty string!"},
               {Value::chr("\t\r\n"), "\t\r\nEmpty string!"},
               {Value::chr(" x "), " x "}};
  // Each case opens its own box and driver; the marker is appended after the blanks, so "  " shows
  // as "  Empty string!", while " x " holds a non-blank and stays unchanged.
  for (const Case& c : cases) {
    BoxDriver driver([](const SeenBox& box) { testui::press(box.hwnd, IDOK); });
    dorvest::MSGT(num(30), c.text);
    driver.join();
    ASSERT_TRUE(driver.found);
    EXPECT_EQ(driver.seen.text, c.shown);
  }
}

TEST(TimedBox, CroatianBytesPassUnchanged) {
  // The text is compared byte for byte with what the box shows, so any code-page translation would
  // fail the check.
  const std::string text = "Ne mogu otvoriti bazu\r\nD:\\DATA\\KD.DBF \x9A\x9E\xE8\xE6\xF0";  // š ž č ć đ in 1250
  BoxDriver driver([](const SeenBox& box) { testui::press(box.hwnd, IDOK); });
  dorvest::MSGT(num(30), Value::chr(text));
  driver.join();
  ASSERT_TRUE(driver.found);
  EXPECT_EQ(driver.seen.text, text);
}

// A handler that pumps messages while a timed box is up (the box's loop
// dispatched it) sees the box's quit request; it must leave it to the box
// instead of taking it as the end of the program.
TEST(TimedBox, QuitRequestStaysWithTheBoxWhenAHandlerPumps) {
  plat::ui::setMainReleaseEndsProcess(false);
  bool released = false, pumped = false;
  plat::ui::WindowDef def;
  def.name = "PumpTest";
  def.title = "pump";
  def.x = 10; def.y = 10; def.w = 300; def.h = 200;
  def.kind = plat::ui::WindowKind::Main;
  def.onRelease = [&] { released = true; };
  plat::ui::ControlDef button;
  button.kind = plat::ui::ControlKind::Button;
  button.name = "b";
  button.x = 10; button.y = 10; button.w = 80; button.h = 24;
  button.caption = "Pumpaj";
  // Run from the box's loop through the posted click, this handler pumps until a quit request is
  // pending or 20 seconds pass; leaving that request in the queue lets the box still end on it.
  button.onClick = [&] {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!quitPending() && std::chrono::steady_clock::now() < end) {
      plat::ui::PROCESSMESSAGES();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pumped = true;
  };
  def.controls.push_back(button);
  plat::ui::defineWindow(def);
  HWND b = static_cast<HWND>(plat::ui::nativeHandle("PumpTest", "b"));
  HWND form = static_cast<HWND>(plat::ui::nativeHandle("pumptest"));
  ShowWindow(form, SW_SHOW);
  // Posted, not sent, so the click waits in the queue and is dispatched only once the timed box's
  // loop runs.
  PostMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED), reinterpret_cast<LPARAM>(b));

  // One second with no answer: the box ends on its own quit request even after the handler pumped,
  // giving 0, and the Main window is not released by it.
  Value r = dorvest::MSGT(num(1), chr("Gotovo"), chr(""), chr("YESNO"));
  EXPECT_TRUE(pumped);
  EXPECT_FALSE(released) << "the quit request ended the program";
  ASSERT_TRUE(r.isNum());
  EXPECT_EQ(r.num(), 0);
  EXPECT_FALSE(quitPending());
  // Released only here, so onRelease firing now shows the earlier false was not a handler that
  // never fires.
  plat::ui::DOMETHOD("PumpTest", "", "RELEASE");
  EXPECT_TRUE(released);
}

// The expected Value's type tells the three results apart: logical for kinds with buttons, nil for
// INFO, STOP and EXCLAMATION, the number 0 for the plain box.
struct UntimedCase {
  const char* kind;
  int press;
  Value expected;
  unsigned buttons;
  int defaultButton;
};

class Untimed : public ::testing::TestWithParam<UntimedCase> {};

TEST_P(Untimed, ToolkitBoxOfTheKind) {
  const UntimedCase& c = GetParam();
  BoxDriver driver([&](const SeenBox& box) { testui::press(box.hwnd, c.press); });
  // A text as the first argument selects the untimed form; the fourth argument must have no
  // effect.
  Value result = dorvest::MSGT(chr("Zelite?"), chr(""), chr(c.kind), chr("ignored fourth"));
  driver.join();
  ASSERT_TRUE(driver.found);
  EXPECT_EQ(driver.seen.title, "") << "MSGT hands over its empty title, never a default one";
  EXPECT_EQ(maskOf(driver.seen.buttons), c.buttons);
  EXPECT_EQ(driver.seen.defaultButton, c.defaultButton);
  EXPECT_TRUE(driver.seen.exStyle & WS_EX_TOPMOST);
  // The type is compared first; the value only for logical and numeric results, as nil has none.
  EXPECT_EQ(result.type(), c.expected.type());
  if (c.expected.isLogical()) {
    EXPECT_EQ(result.logical(), c.expected.logical());
  }
  if (c.expected.isNum()) {
    EXPECT_EQ(result.num(), c.expected.num());
  }
}

// Untimed, "YESNO " again falls to the plain box, which returns 0; YESNO_ID keeps No as the
// default here too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Untimed,
    ::testing::Values(UntimedCase{"", IDOK, Value::num(0), kOk, IDOK},
                      UntimedCase{"YESNO ", IDOK, Value::num(0), kOk, IDOK},
                      UntimedCase{"YESNO", IDYES, Value::logical(true), kYes | kNo, IDYES},
                      UntimedCase{"YESNO", IDNO, Value::logical(false), kYes | kNo, IDYES},
                      UntimedCase{"YESNO_ID", IDYES, Value::logical(true), kYes | kNo, IDNO},
                      UntimedCase{"OKCANCEL", IDOK, Value::logical(true), kOk | kCancel, IDOK},
                      UntimedCase{"OKCANCEL", IDCANCEL, Value::logical(false), kOk | kCancel, IDOK},
                      UntimedCase{"RETRYCANCEL", IDRETRY, Value::logical(true), kRetry | kCancel, IDRETRY},
                      UntimedCase{"RETRYCANCEL", IDCANCEL, Value::logical(false), kRetry | kCancel, IDRETRY},
                      UntimedCase{"INFO", IDOK, Value(), kOk, IDOK},
                      UntimedCase{"STOP", IDOK, Value(), kOk, IDOK},
                      UntimedCase{"EXCLAMATION", IDOK, Value(), kOk, IDOK}));

// With only the text given, the title is empty and the box is the plain one without an icon,
// returning the number 0.
TEST(UntimedBox, TextAloneIsThePlainBoxWithEmptyTitle) {
  BoxDriver driver([](const SeenBox& box) { testui::press(box.hwnd, IDOK); });
  Value result = dorvest::MSGT(chr("Samo tekst"));
  driver.join();
  ASSERT_TRUE(driver.found);
  EXPECT_EQ(driver.seen.title, "");
  EXPECT_EQ(driver.seen.text, "Samo tekst");
  EXPECT_FALSE(driver.seen.hasIcon);
  ASSERT_TRUE(result.isNum());
  EXPECT_EQ(result.num(), 0);
}

TEST(UntimedBox, OwnedByTheActiveWindow) {
  plat::ui::WindowDef def;
  def.name = "Owner";
  def.title = "owner";
  def.x = 50; def.y = 50; def.w = 200; def.h = 150;
  def.kind = plat::ui::WindowKind::Panel;
  plat::ui::defineWindow(def);
  plat::ui::ACTIVATEWINDOW("owner");
  HWND owner = static_cast<HWND>(plat::ui::nativeHandle("Owner"));
  // Precondition: the owner check below only means something if this window is the active one.
  ASSERT_EQ(GetActiveWindow(), owner);
  bool ownerDisabled = false;
  BoxDriver driver([&](const SeenBox& box) {
    // Read on the driver thread while the box is up: an owned box disables its owner until it
    // closes.
    ownerDisabled = !IsWindowEnabled(owner);
    testui::press(box.hwnd, IDYES);
  });
  Value result = dorvest::MSGT(chr("Obrisati?"), chr(""), chr("YESNO"));
  driver.join();
  ASSERT_TRUE(driver.found);
  EXPECT_EQ(driver.seen.owner, owner);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(result.logical());
  // A timed box has no owner even while a window is active.
  BoxDriver timed([](const SeenBox& box) { testui::press(box.hwnd, IDOK); });
  dorvest::MSGT(num(30), chr("x"));
  timed.join();
  EXPECT_EQ(timed.seen.owner, nullptr);
  plat::ui::DOMETHOD("Owner", "", "RELEASE");
}

}  // namespace
