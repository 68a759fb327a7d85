// The headless twin of the window toolkit (native builds): what the tool reads
// back from its windows, the lifecycle and handlers, the refusals, and the
// boxes answered at once and recorded in the box log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/error.h"
#include "platform/ui/toolkit.h"

namespace ui = plat::ui;
using plat::Value;

namespace {

// Counts calls to stripes; a test resets it to 0 before it measures.
int g_colourCalls = 0;
// Even row numbers are grey and odd ones are white. The count lets a test see how many rows had
// their colours recomputed.
int stripes(const ui::GridRow&, int row) {
  ++g_colourCalls;
  return row % 2 == 0 ? ui::rgb(222, 222, 222) : ui::rgb(255, 255, 255);
}

// A window in the form of the tool's control window.
ui::WindowDef formDef(int rows = 4) {
  // A main window named Form with a control of each kind the tests read back. The radio group's
  // height of 0 tests the default height. Each grid row has two cells under three columns, which
  // tests the padding of ITEM. The progress bar starts hidden.
  ui::WindowDef d;
  d.name = "Form";
  d.title = "QOR: Venkor v1.1";
  d.x = 10; d.y = 110; d.w = 620; d.h = 380;
  d.kind = ui::WindowKind::Main;
  d.controls.push_back(ui::controlDef(ui::ControlKind::Label, "LABEL2", 60, 100, 520, 20, "-"));
  ui::ControlDef radio = ui::controlDef(ui::ControlKind::RadioGroup, "radio1", 40, 220, 120, 0);
  radio.options = {"437", "852"};
  d.controls.push_back(radio);
  ui::ControlDef check = ui::controlDef(ui::ControlKind::CheckBox, "check1", 40, 270, 120, 20, "Pakiranje");
  check.value = Value::logical(true);
  d.controls.push_back(check);
  d.controls.push_back(
      ui::controlDef(ui::ControlKind::OwnerDrawButton, "button2", 420, 250, 150, 40, "Start"));
  ui::ControlDef grid = ui::controlDef(ui::ControlKind::Grid, "grid_1", 40, 20, 530, 200);
  grid.columns = {{"Rbr", 40}, {"Datoteka", 340}, {"Status", 140}};
  for (int i = 1; i <= rows; ++i) grid.rows.push_back({std::to_string(i), "C:\\DATA\\T" + std::to_string(i) + ".DBF"});
  grid.rowColour = stripes;
  d.controls.push_back(grid);
  ui::ControlDef progress = ui::controlDef(ui::ControlKind::ProgressBar, "Progress_1", 40, 140, 520, 20);
  progress.visible = false;
  d.controls.push_back(progress);
  return d;
}

// The whole file, byte for byte; empty when the file is empty or cannot be opened.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// setMainReleaseEndsProcess(false) keeps a released Form from ending the test process. The
// language EN makes the recorded box titles English. Each test gets its own empty box log, and
// with no preset answer the boxes give their default answers.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::setMainReleaseEndsProcess(false);
    ui::setToolkitLanguage("EN");
    // mkstemp replaces the XXXXXX in place, so the name must be a writable array. Only the name is
    // kept; the toolkit opens the log itself.
    char name[] = "/tmp/headless_boxes_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    boxLog_ = name;
    setenv("VENKOR_HEADLESS_BOX_LOG", boxLog_.c_str(), 1);
    unsetenv("VENKOR_HEADLESS_BOX_ANSWER");
  }
  void TearDown() override {
    // The window registry is static and shared by all the tests. A window left behind by one test
    // would keep its name taken, and the next defineWindow of Form would be refused.
    for (const char* w : {"Form", "Kid", "Dialog"})
      if (ui::ISWINDOWDEFINED(w)) ui::DOMETHOD(w, "", "RELEASE");
    unsetenv("VENKOR_HEADLESS_BOX_LOG");
    std::remove(boxLog_.c_str());
  }
  std::string boxes() const { return readAll(boxLog_); }
  std::string boxLog_;
};

// Runs f and returns the kind of the RuntimeError it raises. When nothing is raised, the test
// fails and IOError is returned, a kind none of the tests expects.
plat::ErrorKind kindOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const plat::RuntimeError& e) {
    return e.info().kind;
  }
  ADD_FAILURE() << "no error raised";
  return plat::ErrorKind::IOError;
}

// Window and control names are matched case-insensitively ("form", "label2", "progress_1").
TEST_F(Headless, WindowReadsBackAsDefined) {
  ui::defineWindow(formDef());
  EXPECT_EQ(ui::GETPROPERTY("form", "", "title").chr(), "QOR: Venkor v1.1");
  EXPECT_FALSE(ui::GETPROPERTY("Form", "", "visible").logical()) << "hidden until activated";
  EXPECT_EQ(ui::GETPROPERTY("Form", "", "width").num(), 620);
  EXPECT_EQ(ui::GETPROPERTY("Form", "label2", "value").chr(), "-");
  EXPECT_EQ(ui::GETPROPERTY("Form", "label2", "caption").chr(), "-");
  EXPECT_EQ(ui::GETPROPERTY("Form", "radio1", "value").num(), 1) << "a radio group starts on option 1";
  EXPECT_EQ(ui::GETPROPERTY("Form", "radio1", "caption").chr(), "437");
  EXPECT_EQ(ui::GETPROPERTY("Form", "radio1", "height").num(), 20) << "option height 0 is 20";
  EXPECT_TRUE(ui::GETPROPERTY("Form", "check1", "value").logical());
  EXPECT_EQ(ui::GETPROPERTY("Form", "button2", "value").chr(), "Start");
  EXPECT_EQ(ui::GETPROPERTY("Form", "progress_1", "value").num(), 0);
  EXPECT_FALSE(ui::GETPROPERTY("Form", "progress_1", "visible").logical());
  EXPECT_TRUE(ui::GETPROPERTY("Form", "grid_1", "enabled").logical());
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "itemcount").num(), 4);
  Value item = ui::GETPROPERTY("Form", "grid_1", "item", Value::num(2));
  ASSERT_EQ(item.array().size(), 3u) << "padded to the column count";
  EXPECT_EQ(item.array()[1].chr(), "C:\\DATA\\T2.DBF");
  EXPECT_EQ(item.array()[2].chr(), "");
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "value").array().size(), 0u);
}

// Shows how values are stored: a progress value is capped at 100 and truncated (150.7 reads 100,
// 42.9 reads 42). Nil stored in a label reads back as empty text. Centring a 620-wide window gives
// column (1024-620)/2 = 202.
TEST_F(Headless, PropertiesSetAndReadBack) {
  ui::defineWindow(formDef());
  ui::SETPROPERTY("Form", "", "title", Value::chr("Provjera"));
  EXPECT_EQ(ui::GETPROPERTY("Form", "", "title").chr(), "Provjera");
  ui::SETPROPERTY("Form", "button2", "enabled", Value::logical(false));
  EXPECT_FALSE(ui::GETPROPERTY("Form", "button2", "enabled").logical());
  ui::SETPROPERTY("Form", "radio1", "value", Value::num(2));
  EXPECT_EQ(ui::GETPROPERTY("Form", "radio1", "value").num(), 2);
  ui::SETPROPERTY("Form", "progress_1", "value", Value::num(150.7));
  EXPECT_EQ(ui::GETPROPERTY("Form", "progress_1", "value").num(), 100);
  ui::SETPROPERTY("Form", "progress_1", "value", Value::num(42.9));
  EXPECT_EQ(ui::GETPROPERTY("Form", "progress_1", "value").num(), 42);
  ui::SETPROPERTY("Form", "label2", "value", Value::chr("Pakiram:X"));
  EXPECT_EQ(ui::GETPROPERTY("Form", "label2", "caption").chr(), "Pakiram:X");
  ui::SETPROPERTY("Form", "label2", "value", Value());
  EXPECT_EQ(ui::GETPROPERTY("Form", "label2", "value").chr(), "") << "nil is the empty text";
  ui::DOMETHOD("Form", "", "Center");
  EXPECT_EQ(ui::GETPROPERTY("Form", "", "col").num(), (1024 - 620) / 2);
}

TEST_F(Headless, RefusalsAsTheRealToolkit) {
  ui::defineWindow(formDef());
  using K = plat::ErrorKind;
  EXPECT_EQ(kindOf([] { ui::GETPROPERTY("Nowhere", "", "title"); }), K::InvalidArgument);
  EXPECT_EQ(kindOf([] { ui::GETPROPERTY("Form", "nothing", "value"); }), K::InvalidArgument);
  EXPECT_EQ(kindOf([] { ui::GETPROPERTY("Form", "label2", "itemcount"); }), K::InvalidArgument);
  EXPECT_EQ(kindOf([] { ui::SETPROPERTY("Form", "check1", "value", Value::chr("x")); }), K::TypeMismatch);
  // Option 3 is out of range for a radio group with two options.
  EXPECT_EQ(kindOf([] { ui::SETPROPERTY("Form", "radio1", "value", Value::num(3)); }), K::InvalidArgument);
  EXPECT_EQ(kindOf([] { ui::GETPROPERTY("Form", "grid_1", "item", Value::num(5)); }), K::InvalidArgument);
  EXPECT_EQ(kindOf([] { ui::SETPROPERTY("Form", "", "title", Value::num(1)); }), K::TypeMismatch);
  // Form is still registered from the start of this test, so its name is taken.
  EXPECT_EQ(kindOf([] { ui::defineWindow(formDef()); }), K::InvalidArgument) << "the name is taken";
  ui::WindowDef twice;
  twice.name = "Dialog";
  twice.kind = ui::WindowKind::Child;
  twice.controls = {ui::controlDef(ui::ControlKind::Label, "a", 0, 0, 1, 1),
                    ui::controlDef(ui::ControlKind::Label, "A", 0, 0, 1, 1)};
  // Control names that differ only in case count as the same name. The refused window is never
  // registered.
  EXPECT_EQ(kindOf([&] { ui::defineWindow(twice); }), K::InvalidArgument);
  EXPECT_FALSE(ui::ISWINDOWDEFINED("Dialog"));
}

// Five rows, with rows 4 and 2 selected. Deleting row 2 leaves four rows, so the colour callback
// runs four times. The old row 3 moves to row 2, the selection on row 4 becomes 3, and the
// selection on row 2 goes with its row.
TEST_F(Headless, GridRowsSelectionAndColours) {
  ui::defineWindow(formDef(5));
  ui::SETPROPERTY("Form", "grid_1", "value", Value::array({Value::num(4), Value::num(2)}));
  Value selected = ui::GETPROPERTY("Form", "grid_1", "value");
  ASSERT_EQ(selected.array().size(), 2u);
  EXPECT_EQ(selected.array()[0].num(), 2) << "ascending";
  EXPECT_EQ(selected.array()[1].num(), 4);
  g_colourCalls = 0;
  ui::DOMETHOD("Form", "grid_1", "deleteitem", Value::num(2));
  EXPECT_EQ(g_colourCalls, 4) << "every row's colour recomputed";
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "itemcount").num(), 4);
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "item", Value::num(2)).array()[0].chr(), "3") << "rows below move up";
  selected = ui::GETPROPERTY("Form", "grid_1", "value");
  ASSERT_EQ(selected.array().size(), 1u);
  EXPECT_EQ(selected.array()[0].num(), 3) << "the selection moves with its row";
  // A nil cell is accepted when a row is added.
  ui::DOMETHOD("Form", "grid_1", "additem", Value::array({Value::chr("9"), Value()}));
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "item", Value::num(5)).array()[0].chr(), "9");
  ui::DOMETHOD("Form", "grid_1", "deleteallitems");
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "itemcount").num(), 0);
}

// onInit sees the window as visible because ACTIVATEWINDOW shows it first. The wait for the
// operator is then recorded, and the window is released exactly once.
TEST_F(Headless, MainWindowRunsItsInitThenItsWaitIsRecordedAndClosed) {
  ui::WindowDef d = formDef();
  int inits = 0, releases = 0;
  bool visibleInInit = false;
  d.onInit = [&] {
    ++inits;
    visibleInInit = ui::GETPROPERTY("Form", "", "visible").logical();
  };
  d.onRelease = [&] { ++releases; };
  ui::defineWindow(d);
  ui::ACTIVATEWINDOW("Form");
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(visibleInInit);
  EXPECT_EQ(releases, 1) << "closed as its close box would";
  EXPECT_FALSE(ui::ISWINDOWDEFINED("Form"));
  EXPECT_EQ(boxes(), "WINDOW\toperator\tclose\tQOR: Venkor v1.1\tForm\n");
}

// The window is already released when onInit returns, so no wait is recorded.
TEST_F(Headless, AWindowReleasedByItsInitDoesNotWait) {
  ui::WindowDef d = formDef();
  d.onInit = [] { ui::DOMETHOD("Form", "", "RELEASE"); };
  ui::defineWindow(d);
  ui::ACTIVATEWINDOW("Form");
  EXPECT_FALSE(ui::ISWINDOWDEFINED("Form"));
  EXPECT_EQ(boxes(), "");
}

// A panel is not closed after its onInit. The modal Dialog disables Form while its own onInit
// runs, is then closed and recorded, and Form is enabled again. Form releases itself inside its
// onInit, so its own wait is never recorded.
TEST_F(Headless, ModalDisablesTheOthersUntilReleasedChildStays) {
  ui::WindowDef main = formDef();
  bool mainEnabledInModal = true;
  main.onInit = [&] {
    ui::WindowDef kid;
    kid.name = "Kid";
    kid.kind = ui::WindowKind::Panel;
    ui::defineWindow(kid);
    ui::ACTIVATEWINDOW("Kid");
    EXPECT_TRUE(ui::ISWINDOWDEFINED("Kid")) << "a panel does not wait";
    ui::WindowDef dialog;
    dialog.name = "Dialog";
    dialog.title = "Struktura";
    dialog.kind = ui::WindowKind::Modal;
    dialog.onInit = [&] { mainEnabledInModal = ui::GETPROPERTY("Form", "", "enabled").logical(); };
    ui::defineWindow(dialog);
    ui::ACTIVATEWINDOW("Dialog");
    EXPECT_FALSE(ui::ISWINDOWDEFINED("Dialog"));
    EXPECT_TRUE(ui::GETPROPERTY("Form", "", "enabled").logical()) << "enabled again after the modal window";
    ui::DOMETHOD("Form", "", "RELEASE");
  };
  ui::defineWindow(main);
  ui::ACTIVATEWINDOW("Form");
  EXPECT_FALSE(mainEnabledInModal);
  EXPECT_EQ(boxes(), "WINDOW\toperator\tclose\tStruktura\tDialog\n");
}

// EXPECT_EXIT runs the block in a child process. std::exit(3) is reached only if releasing the
// main window did not end the process.
TEST(HeadlessExit, ReleasingTheMainWindowEndsTheProcessWithZero) {
  EXPECT_EXIT(
      {
        ui::setMainReleaseEndsProcess(true);
        ui::WindowDef d = formDef();
        d.onInit = [] { ui::DOMETHOD("Form", "", "RELEASE"); };
        ui::defineWindow(d);
        ui::ACTIVATEWINDOW("Form");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// With no answer preset, each box gives its default answer; the presets "second" and "first"
// choose a button instead. The log escapes backslashes, CR, LF and tab in the text. A timed box
// records its wait in milliseconds and returns 0, and GETFILE is cancelled with an empty result.
TEST_F(Headless, BoxesAnswerAtOnceAndAreRecorded) {
  EXPECT_TRUE(ui::MSGYESNO("Nastaviti?", std::string("")));
  EXPECT_FALSE(ui::MSGYESNO("Nastaviti?", std::string("T"), {true, true})) << "the default button: No";
  setenv("VENKOR_HEADLESS_BOX_ANSWER", "second", 1);
  EXPECT_FALSE(ui::MSGOKCANCEL("x"));
  setenv("VENKOR_HEADLESS_BOX_ANSWER", "first", 1);
  EXPECT_TRUE(ui::MSGRETRYCANCEL("y", std::string(""), {true, false}));
  ui::MSGSTOP("Greska\r\nZ:\\DATA\\KD.DBF\tkraj");
  EXPECT_EQ(ui::timedMessageBox(nullptr, "Gotovo", "", 0x1024, 5000), 0) << "as after its time-out";
  EXPECT_EQ(ui::GETFILE({{"DBF", "*.dbf"}}, "").chr(), "");
  EXPECT_EQ(boxes(),
            "MSGYESNO\toperator\tYes\t\tNastaviti?\n"
            "MSGYESNO\toperator\tNo\tT\tNastaviti?\n"
            "MSGOKCANCEL\toperator\tCancel\tConfirm\tx\n"
            "MSGRETRYCANCEL\toperator\tRetry\t\ty\n"
            "MSGSTOP\toperator\tOK\tStop\tGreska\\r\\nZ:\\\\DATA\\\\KD.DBF\\tkraj\n"
            "TIMED\t5000\ttimeout\t\tGotovo\n"
            "GETFILE\toperator\tcancel\tOpen\t\n");
}

}  // namespace
