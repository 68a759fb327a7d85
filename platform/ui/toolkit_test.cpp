// The toolkit seen from outside: windows built from their tables and read back
// through the system (positions, sizes, captions, styles, states, painted
// colours), properties and methods by name, keys, the mouse handler, modal
// windows, the release of the main window (in a child process) and the
// standard boxes and the file dialog (answered from a second thread).
#include "platform/ui/toolkit.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/error.h"
#include "tests/ui/box_driver.h"
#include "tests/ui/form_fixture.h"

namespace ui = plat::ui;
using plat::Value;

namespace {

using namespace testui::form;

// The expected numbers are those of the form that defineForm defines, read back through Win32
// calls rather than through the toolkit.
TEST_F(Toolkit, WindowFromItsTableReadsBackThroughTheSystem) {
  defineForm();
  HWND form = handle("FORM");
  RECT wr;
  // GetWindowRect gives screen coordinates of the outer frame, so 620 by 380 is the whole window
  // and 10, 110 its screen position.
  GetWindowRect(form, &wr);
  EXPECT_EQ(wr.left, 10);
  EXPECT_EQ(wr.top, 110);
  EXPECT_EQ(wr.right - wr.left, 620);
  EXPECT_EQ(wr.bottom - wr.top, 380);
  EXPECT_EQ(testui::textOf(form), "QOR: Venkor v1.1");
  LONG style = GetWindowLongA(form, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  // No thick frame, so the form cannot be resized by dragging.
  EXPECT_FALSE(style & WS_THICKFRAME);

  // One row per control: its Win32 class name, its rectangle as defined and its text.
  struct Expect {
    const char* name;
    const char* cls;
    int x, y, w, h;
    const char* text;
  } table[] = {
      {"label2", "Static", 60, 100, 520, 20, "-"},
      {"check1", "Button", 40, 270, 100, 20, "Pakiranje"},
      {"check2", "Button", 40, 290, 100, 20, "Reindeksiranje"},
      {"button1", "Button", 40, 310, 100, 20, "Provjeri baze"},
      {"button2", "Button", 420, 250, 150, 40, "Start"},
      {"grid_1", "SysListView32", 40, 20, 530, 200, ""},
      {"label1", "Static", 60, 70, 400, 26, ""},
      {"progress_1", "msctls_progress32", 40, 140, 520, 20, ""},
      {"LABU", "Static", 600, 330, 10, 18, "?"},
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.name);
    HWND h = handle("Form", e.name);
    ASSERT_TRUE(h);
    EXPECT_EQ(GetParent(h), form);
    EXPECT_EQ(testui::classOf(h), e.cls);
    RECT r = clientRectOf(h);
    EXPECT_EQ(r.left, e.x);
    EXPECT_EQ(r.top, e.y);
    EXPECT_EQ(r.right - r.left, e.w);
    EXPECT_EQ(r.bottom - r.top, e.h);
    EXPECT_EQ(testui::textOf(h), e.text);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(IsWindowEnabled(h));
  }

  // Radio group: two buttons 25 pixels apart, 120 wide, option 1 checked.
  HWND r1 = handle("Form", "radio1");
  HWND r2 = GetWindow(r1, GW_HWNDNEXT);
  std::vector<HWND> radios;
  // The children are walked in z-order and only auto radio buttons of class Button are kept.
  // Exactly two mean the group produced no extra windows.
  for (HWND c = GetWindow(form, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if ((GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && testui::classOf(c) == "Button")
      radios.push_back(c);
  ASSERT_EQ(radios.size(), 2u);
  (void)r2;
  RECT a = clientRectOf(radios[0]), b = clientRectOf(radios[1]);
  EXPECT_EQ(testui::textOf(radios[0]), "437");
  EXPECT_EQ(testui::textOf(radios[1]), "852");
  EXPECT_EQ(a.left, 40);
  EXPECT_EQ(a.top, 220);
  EXPECT_EQ(b.top - a.top, 25);
  EXPECT_EQ(a.right - a.left, 120);
  EXPECT_EQ(SendMessageA(radios[0], BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(radios[1], BM_GETCHECK, 0, 0), BST_UNCHECKED);

  EXPECT_EQ(SendMessageA(handle("Form", "check1"), BM_GETCHECK, 0, 0), BST_CHECKED);
  // button2 is owner-drawn, while button1 stays an ordinary push button.
  EXPECT_EQ(GetWindowLongA(handle("Form", "button2"), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_EQ(GetWindowLongA(handle("Form", "button1"), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

  HWND progress = handle("Form", "progress_1");
  EXPECT_TRUE(GetWindowLongA(progress, GWL_STYLE) & PBS_SMOOTH);
  EXPECT_FALSE(GetWindowLongA(progress, GWL_STYLE) & PBS_VERTICAL);
  // PBM_GETRANGE with TRUE gives the low limit and with FALSE the high one, so the range is
  // 0..100. That is the same range progressArgument clamps to.
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, FALSE, 0), 100);

  HWND grid = handle("Form", "grid_1");
  LONG gs = GetWindowLongA(grid, GWL_STYLE);
  EXPECT_EQ(gs & LVS_TYPEMASK, LVS_REPORT);
  // Multiple selection has to stay allowed, since the grid's "value" is an array of selected rows.
  EXPECT_FALSE(gs & LVS_SINGLESEL);
  EXPECT_FALSE(gs & LVS_NOCOLUMNHEADER);
  LRESULT ex = SendMessageA(grid, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  EXPECT_TRUE(ex & LVS_EX_GRIDLINES);
  EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);
  const char* headers[] = {"Rbr", "Datoteka", "Status"};
  int widths[] = {40, 340, 140};
  for (int i = 0; i < 3; ++i) {
    char buf[64] = {};
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = buf;
    col.cchTextMax = sizeof buf;
    // LVM_GETCOLUMNA fills buf with the header text and cx with the width.
    ASSERT_TRUE(SendMessageA(grid, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&col)));
    EXPECT_STREQ(buf, headers[i]);
    EXPECT_EQ(col.cx, widths[i]);
  }
  EXPECT_EQ(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0), 6);
  char cell[128] = {};
  LVITEMA it{};
  it.iSubItem = 1;
  it.pszText = cell;
  it.cchTextMax = sizeof cell;
  // Row index 2 is zero-based, so this is the third row; subitem 1 is the second column.
  SendMessageA(grid, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(cell, "C:\\DATA\\T3.DBF");
  EXPECT_EQ(SendMessageA(grid, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

// Names are spelled in differing letter case on purpose: the lookups must ignore case. Each value
// must come back with the same type and content.
TEST_F(Toolkit, PropertiesRoundTripByNameInAnyCase) {
  defineForm();
  struct Case {
    const char* control;
    const char* property;
    Value value;
  } cases[] = {
      {"label1", "value", Value::chr("C:\\DATA\\KD.DBF \x9A\x9E")},
      {"LABEL2", "VALUE", Value::chr("Pregledavam bazu ...")},
      {"radio1", "value", Value::num(2)},
      {"radio1", "value", Value::num(1)},
      {"check1", "value", Value::logical(false)},
      {"check2", "Value", Value::logical(true)},
      {"progress_1", "value", Value::num(37)},
      {"button1", "enabled", Value::logical(false)},
      {"button1", "enabled", Value::logical(true)},
      {"grid_1", "visible", Value::logical(false)},
      {"grid_1", "visible", Value::logical(true)},
      {"grid_1", "value", Value::array({Value::num(2), Value::num(5)})},
      {"button2", "caption", Value::chr("Kreni")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + "." + c.property);
    ui::SETPROPERTY("form", c.control, c.property, c.value);
    Value got = ui::GETPROPERTY("Form", c.control, c.property);
    ASSERT_EQ(got.type(), c.value.type());
    switch (got.type()) {
      case Value::Type::Character: EXPECT_EQ(got.chr(), c.value.chr()); break;
      case Value::Type::Numeric: EXPECT_EQ(got.num(), c.value.num()); break;
      case Value::Type::Logical: EXPECT_EQ(got.logical(), c.value.logical()); break;
      case Value::Type::Array:
        ASSERT_EQ(got.array().size(), c.value.array().size());
        for (size_t i = 0; i < got.array().size(); ++i) EXPECT_EQ(got.array()[i].num(), c.value.array()[i].num());
        break;
      default: break;
    }
  }
  // The system agrees.
  EXPECT_EQ(testui::textOf(handle("Form", "label1")), "C:\\DATA\\KD.DBF \x9A\x9E");
  EXPECT_EQ(SendMessageA(handle("Form", "progress_1"), PBM_GETPOS, 0, 0), 37);
  EXPECT_EQ(SendMessageA(handle("Form", "grid_1"), LVM_GETSELECTEDCOUNT, 0, 0), 2);
  ui::SETPROPERTY("Form", "button2", "enabled", Value::logical(false));
  EXPECT_FALSE(IsWindowEnabled(handle("Form", "button2")));
  ui::SETPROPERTY("Form", "progress_1", "visible", Value::logical(false));
  EXPECT_FALSE(IsWindowVisible(handle("Form", "progress_1")));

  // Window level.
  ui::SETPROPERTY("Form", "", "title", Value::chr("Provjera ispravnosti baza"));
  EXPECT_EQ(testui::textOf(handle("Form")), "Provjera ispravnosti baza");
  EXPECT_EQ(ui::GETPROPERTY("FORM", "", "col").num(), 10);
  EXPECT_EQ(ui::GETPROPERTY("form", "", "row").num(), 110);
  EXPECT_EQ(ui::GETPROPERTY("form", "", "width").num(), 620);
  // Centring uses integer halves of the free space: on a 1920-pixel-wide screen the left edge is
  // (1920 - 620) / 2 = 650.
  ui::DOMETHOD("Form", "", "center");
  RECT wr;
  GetWindowRect(handle("Form"), &wr);
  EXPECT_EQ(wr.left, (GetSystemMetrics(SM_CXSCREEN) - 620) / 2);
  EXPECT_EQ(wr.top, (GetSystemMetrics(SM_CYSCREEN) - 380) / 2);

  // Grid rows.
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "itemcount").num(), 6);
  // The row number is 1-based. The reply holds one text per column, with "" for the empty Status
  // cell.
  Value item = ui::GETPROPERTY("Form", "grid_1", "item", Value::num(4));
  ASSERT_EQ(item.array().size(), 3u);
  EXPECT_EQ(item.array()[0].chr(), "4");
  EXPECT_EQ(item.array()[1].chr(), "C:\\DATA\\T4.DBF");
  EXPECT_EQ(item.array()[2].chr(), "");
}

// Each call raises. The last check shows that the failed calls left the grid as it was.
TEST_F(Toolkit, UnknownNamesAndBadArgumentsAreErrors) {
  defineForm();
  EXPECT_THROW(ui::GETPROPERTY("Nema", "x", "value"), plat::RuntimeError);
  EXPECT_THROW(ui::GETPROPERTY("Form", "nema", "value"), plat::RuntimeError);
  EXPECT_THROW(ui::GETPROPERTY("Form", "label1", "nema"), plat::RuntimeError);
  // A checkbox value must be logical, so a text is refused.
  EXPECT_THROW(ui::SETPROPERTY("Form", "check1", "value", Value::chr("da")), plat::RuntimeError);
  // The radio group has two options, so 3 is out of range.
  EXPECT_THROW(ui::SETPROPERTY("Form", "radio1", "value", Value::num(3)), plat::RuntimeError);
  // Rows run from 1 to 6, so 0 and 7 both fall outside.
  EXPECT_THROW(ui::DOMETHOD("Form", "grid_1", "deleteitem", Value::num(0)), plat::RuntimeError);
  EXPECT_THROW(ui::DOMETHOD("Form", "grid_1", "deleteitem", Value::num(7)), plat::RuntimeError);
  EXPECT_THROW(ui::GETPROPERTY("Form", "grid_1", "item", Value::num(7)), plat::RuntimeError);
  EXPECT_THROW(ui::DOMETHOD("Nema", "", "RELEASE"), plat::RuntimeError);
  EXPECT_THROW(ui::defineWindow(formDef(n)), plat::RuntimeError) << "the name is taken";
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "itemcount").num(), 6) << "nothing changed";
}

// The colour a row shows, read from the painted grid: a point in the empty
// "Status" cell of that row.
COLORREF paintedRowColour(HWND grid, int index) {
  RECT r{};
  // On input, LVM_GETSUBITEMRECT reads the subitem index from top and the kind of rectangle from
  // left, then overwrites the rectangle with the cell's bounds.
  r.top = 2;  // column 2
  r.left = LVIR_BOUNDS;
  SendMessageA(grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  HDC dc = GetDC(grid);
  // The sample point lies 20 pixels in from the right edge, at mid height, inside the empty cell,
  // so no text covers it.
  COLORREF c = GetPixel(dc, r.right - 20, (r.top + r.bottom) / 2);
  ReleaseDC(grid, dc);
  return c;
}

TEST_F(Toolkit, GridStripesFollowTheRowsAfterDeleteAndRefresh) {
  // The fixture's colour function counts its calls in g_colourCalls. It stripes rows, with
  // zero-based odd rows grey.
  defineForm(6);
  EXPECT_EQ(g_colourCalls, 6) << "one call per row when the rows are set";
  // The labels and the progress bar lie over the grid; start-up hides them.
  for (const char* c : {"progress_1", "label2", "label1"}) ui::SETPROPERTY("Form", c, "visible", Value::logical(false));
  HWND grid = handle("Form", "grid_1");
  ui::DOMETHOD("Form", "grid_1", "refresh");
  // Pumping lets the repaint run before the pixels are read.
  pump();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<int>(paintedRowColour(grid, i)), i % 2 ? kGrey : kWhite) << i;

  // Remove rows 1 and 2 (as row removal does: selection, then the lowest first).
  g_colourCalls = 0;
  // Rows 1, 2 and 5 are selected. Each pass deletes the first selected row. Pass one removes row
  // 1, and the selection shifts to 1 and 4. Pass two removes the new row 1, which was the old row
  // 2.
  ui::SETPROPERTY("Form", "grid_1", "value", Value::array({Value::num(1), Value::num(2), Value::num(5)}));
  ui::DOMETHOD("Form", "grid_1", "disableupdate");
  for (int pass = 0; pass < 2; ++pass) {
    Value sel = ui::GETPROPERTY("Form", "grid_1", "value");
    ui::DOMETHOD("Form", "grid_1", "deleteitem", sel.array().front());
  }
  // Five rows remain after the first removal and four after the second, giving 9 calls.
  EXPECT_EQ(g_colourCalls, 5 + 4) << "every remaining row recomputed after each removal";
  ui::DOMETHOD("Form", "grid_1", "enableupdate");
  // Clearing the selection keeps highlighted rows from changing the sampled pixels.
  ui::SETPROPERTY("Form", "grid_1", "value", Value::array({}));
  ui::DOMETHOD("Form", "grid_1", "refresh");
  pump();
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "itemcount").num(), 4);
  // The first cell keeps its text "3", since the rows' texts are not renumbered.
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "item", Value::num(1)).array()[0].chr(), "3")
      << "the remaining rows keep their numbers";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int>(paintedRowColour(grid, i)), i % 2 ? kGrey : kWhite) << i;
}

TEST_F(Toolkit, SelectionStaysWithItsRowsWhenRowsAboveGo) {
  // Rows 2, 4 and 9 of 10 are selected. Deleting row 2 drops it from the selection and shifts 4
  // and 9 up to 3 and 8. Adding a row brings the count back to 10.
  defineForm(10);
  ui::SETPROPERTY("Form", "grid_1", "value", Value::array({Value::num(2), Value::num(4), Value::num(9)}));
  ui::DOMETHOD("Form", "grid_1", "deleteitem", Value::num(2));
  Value sel = ui::GETPROPERTY("Form", "grid_1", "value");
  ASSERT_EQ(sel.array().size(), 2u);
  EXPECT_EQ(sel.array()[0].num(), 3);
  EXPECT_EQ(sel.array()[1].num(), 8);
  ui::DOMETHOD("Form", "grid_1", "additem", Value::array({Value::chr("11"), Value::chr("X"), Value::chr("")}));
  EXPECT_EQ(ui::GETPROPERTY("Form", "grid_1", "itemcount").num(), 10);
}

TEST_F(Toolkit, ButtonsRunTheirHandlers) {
  defineForm();
  HWND b1 = handle("Form", "button1");
  // BM_CLICK is handled synchronously. The pump that follows handles anything posted in turn.
  SendMessageA(b1, BM_CLICK, 0, 0);
  SendMessageA(handle("Form", "button2"), BM_CLICK, 0, 0);
  pump();
  EXPECT_EQ(n.check, 1);
  EXPECT_EQ(n.start, 1);
}

TEST_F(Toolkit, ShowingAControlHandlesQueuedInputFirst) {
  defineForm();
  HWND form = handle("Form");
  HWND b1 = handle("Form", "button1");
  ui::SETPROPERTY("Form", "progress_1", "visible", Value::logical(false));
  pump();
  // The click is posted, so it waits in the queue and nothing has run yet.
  PostMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b1), BN_CLICKED), reinterpret_cast<LPARAM>(b1));
  EXPECT_EQ(n.check, 0);
  // Showing the control returns only after the queued click has been handled.
  ui::SETPROPERTY("Form", "progress_1", "visible", Value::logical(true));
  EXPECT_EQ(n.check, 1) << "the queued click was handled while the control was shown";
}

TEST_F(Toolkit, MouseMovesGiveClientPositionsExceptWhileDragging) {
  defineForm();
  HWND form = handle("Form");
  // MAKELPARAM carries client coordinates x, y. These become column and row.
  SendMessageA(form, WM_MOUSEMOVE, 0, MAKELPARAM(600, 320));
  EXPECT_EQ(n.moves, 1);
  EXPECT_EQ(ui::_MOUSECOL(), 600);
  EXPECT_EQ(ui::_MOUSEROW(), 320);
  // A move with only the left button held is neither counted nor recorded, so the position stays
  // at 600.
  SendMessageA(form, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(n.moves, 1) << "left button alone held: a drag";
  EXPECT_EQ(ui::_MOUSECOL(), 600);
  // Adding Shift makes it an ordinary move again.
  SendMessageA(form, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(11, 12));
  EXPECT_EQ(n.moves, 2);
  EXPECT_EQ(ui::_MOUSECOL(), 11);
  EXPECT_EQ(ui::_MOUSEROW(), 12);
  // A move over a control goes to the control, not to the window's handler.
  SendMessageA(handle("Form", "labu"), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(n.moves, 2);
}

TEST_F(Toolkit, PanelIsBorderlessOwnedAndColoured) {
  defineForm();
  ui::defineWindow(panelDef());
  // ACTIVATEWINDOW is called with the name in upper case, and the pump lets activation complete.
  ui::ACTIVATEWINDOW("MALI");
  pump();
  HWND panel = handle("Mali");
  LONG style = GetWindowLongA(panel, GWL_STYLE);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_BORDER);
  // The panel is owned by the form, so it stays above the form without being topmost.
  EXPECT_EQ(GetWindow(panel, GW_OWNER), handle("Form"));
  EXPECT_FALSE(GetWindowLongA(panel, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT wr;
  GetWindowRect(panel, &wr);
  EXPECT_EQ(wr.right - wr.left, 304);
  EXPECT_EQ(wr.bottom - wr.top, 400);
  EXPECT_TRUE(pumpUntil([&] { return GetActiveWindow() == panel; })) << "the panel is the active window";
  EXPECT_EQ(testui::textOf(handle("Mali", "llaa02")), " Mo\x9E" "e se pokrenuti sa:");

  ui::DOMETHOD("Mali", "", "refresh");
  HDC dc = GetDC(panel);
  // A point in the middle of the panel must show its background colour.
  EXPECT_EQ(GetPixel(dc, 150, 200), RGB(100, 100, 100)) << "panel back colour";
  ReleaseDC(panel, dc);
  HWND topLine = handle("Mali", "frra");
  dc = GetDC(topLine);
  EXPECT_EQ(GetPixel(dc, 50, 0), RGB(0, 0, 0)) << "frame line";
  ReleaseDC(topLine, dc);
  // The frame's right line lies above the labels laid across it.
  POINT onRightLine{300, 30};
  ClientToScreen(panel, &onRightLine);
  // ChildWindowFromPointEx takes client coordinates. With CWP_ALL it returns the child at that
  // point, hidden or not. The line, not the label, must be found there.
  HWND there = ChildWindowFromPointEx(panel, POINT{300, 30}, CWP_ALL);
  EXPECT_NE(there, handle("Mali", "llaa02"));
  EXPECT_EQ(testui::classOf(there), "Static");
  RECT lr;
  GetClientRect(there, &lr);
  EXPECT_EQ(lr.right, 1) << "a one-pixel line";
  HWND label = handle("Mali", "llaa02");
  dc = GetDC(label);
  EXPECT_EQ(GetPixel(dc, 250, 10), RGB(100, 100, 100)) << "label back colour";
  ReleaseDC(label, dc);

  // The link shows the hand cursor.
  HWND link = handle("Mali", "link");
  // A cursor request as if coming from the link, with the mouse in its client area.
  SendMessageA(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));

  // Released by a lower-case name; the same name can be defined again right away.
  ui::DOMETHOD("mali", "", "release");
  EXPECT_FALSE(ui::ISWINDOWDEFINED("Mali"));
  ui::defineWindow(panelDef());  // the name is free again at once
  EXPECT_TRUE(ui::ISWINDOWDEFINED("Mali"));
}

TEST_F(Toolkit, ModalWindowDisablesTheOthersUntilClosed) {
  defineForm();
  HWND form = handle("Form");
  ui::WindowDef d;
  d.name = "Winstru";
  d.title = "Pregled strukture";
  d.x = 0; d.y = 0; d.w = 780; d.h = 460;
  d.kind = ui::WindowKind::Modal;
  d.style.sizable = true;
  auto edit = ui::controlDef(ui::ControlKind::EditBox, "edit1", 10, 10, 700, 400);
  // The typing limit. The text built below runs to more than 100,000 bytes.
  edit.edit.maxLength = 64738;
  d.controls.push_back(edit);
  bool formDisabledWhileShown = false;
  std::string shownText;
  // onInit runs while the modal window is shown. It records the form's state and the edit text,
  // then posts WM_CLOSE so that ACTIVATEWINDOW returns.
  d.onInit = [&] {
    formDisabledWhileShown = !IsWindowEnabled(form);
    shownText = ui::GETPROPERTY("WinStru", "edit1", "value").chr();
    PostMessageA(handle("Winstru"), WM_CLOSE, 0, 0);
  };
  ui::defineWindow(d);
  std::string text = "aDBF:= {}\r\n";
  for (int i = 0; i < 3000; ++i) text += "AADD(aDbf, { \"BROJ\"          ,\"C\",5,0 })\r\n";  // beyond the typing limit
  text += "DBCREATE(\"baza\", aDbf)\r\n";
  ui::SETPROPERTY("Winstru", "edit1", "value", Value::chr(text));
  ui::DOMETHOD("WinStru", "", "Center");
  HWND e = handle("Winstru", "edit1");
  LONG es = GetWindowLongA(e, GWL_STYLE);
  EXPECT_TRUE(es & ES_MULTILINE);
  EXPECT_TRUE(es & ES_WANTRETURN);
  EXPECT_TRUE(es & WS_VSCROLL);
  EXPECT_TRUE(es & WS_HSCROLL);
  EXPECT_TRUE(GetWindowLongA(handle("Winstru"), GWL_STYLE) & WS_THICKFRAME);
  EXPECT_FALSE(GetWindowLongA(handle("Winstru"), GWL_STYLE) & WS_MINIMIZEBOX);
  // ACTIVATEWINDOW returns only after the window has closed. By then the form is enabled again,
  // the modal window is no longer defined and no release is counted.
  ui::ACTIVATEWINDOW("WinStru");
  EXPECT_TRUE(formDisabledWhileShown);
  EXPECT_EQ(shownText, text) << "the typing limit does not cut text put in by the program";
  EXPECT_TRUE(IsWindowEnabled(form));
  EXPECT_FALSE(ui::ISWINDOWDEFINED("Winstru"));
  EXPECT_EQ(n.releases, 0);
}

TEST_F(Toolkit, StandardBoxesOwnedByTheActiveWindowWithLanguageTitles) {
  defineForm();
  HWND form = handle("Form");
  SetActiveWindow(form);
  struct Case {
    const char* language;
    const char* title;
  } cases[] = {{"EN", "Confirm"}, {"HR852", "Potvrda"}};
  for (const Case& c : cases) {
    // "EN" gives the English default title and "HR852" the Croatian one, through the language
    // prefix test.
    ui::setToolkitLanguage(c.language);
    // BoxDriver answers the box from a second thread by pressing No. Its record holds the box's
    // title, owner, extended style and default button.
    testui::BoxDriver driver([](const testui::SeenBox& b) { testui::press(b.hwnd, IDNO); });
    bool yes = ui::MSGYESNO("Obrisati?");
    driver.join();
    ASSERT_TRUE(driver.found);
    EXPECT_EQ(driver.seen.title, c.title);
    EXPECT_EQ(driver.seen.owner, form);
    EXPECT_TRUE(driver.seen.exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(driver.seen.defaultButton, IDYES);
    EXPECT_FALSE(yes);
  }
  ui::setToolkitLanguage("EN");
  testui::BoxDriver driver([](const testui::SeenBox& b) { testui::press(b.hwnd, IDYES); });
  // With these arguments, the box shows the empty title it was given and has No as its default
  // button.
  EXPECT_TRUE(ui::MSGYESNO("x", "", {true, true}));
  driver.join();
  EXPECT_EQ(driver.seen.defaultButton, IDNO);
  EXPECT_EQ(driver.seen.title, "");
}

TEST_F(Toolkit, FileDialogReturnsThePathAndKeepsTheCurrentDirectory) {
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  std::string folder = std::string(tmp) + "venkor_ui_getfile";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string file = folder + "\\KD.DBF";
  std::ofstream(file) << "x";
  char before[MAX_PATH * 2];
  GetCurrentDirectoryA(sizeof before, before);

  // The driver types the file's full path into the name field and presses OK.
  testui::BoxDriver driver([&](const testui::SeenBox& b) {
    // The file-name field (a combo box's edit in the explorer-style dialog).
    HWND name = GetDlgItem(b.hwnd, 0x47c);
    if (!name) name = GetDlgItem(b.hwnd, 0x480);
    SendMessageTimeoutA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()), SMTO_ABORTIFHUNG, 2000, nullptr);
    testui::press(b.hwnd, IDOK);
  });
  Value got = ui::GETFILE({{"DBF Datoteka", "*.dbf"}}, "Otvaranje DBF datoteke", "", false, true);
  driver.join();
  ASSERT_TRUE(driver.found);
  EXPECT_EQ(driver.seen.title, "Otvaranje DBF datoteke");
  ASSERT_TRUE(got.isChr());
  // The path is compared without regard to letter case.
  EXPECT_EQ(_stricmp(got.chr().c_str(), file.c_str()), 0) << got.chr();
  char after[MAX_PATH * 2];
  GetCurrentDirectoryA(sizeof after, after);
  // The current directory must be the same as before the dialog.
  EXPECT_STREQ(after, before);

  testui::BoxDriver cancel([](const testui::SeenBox& b) { testui::press(b.hwnd, IDCANCEL); });
  Value none = ui::GETFILE({{"DBF Datoteka", "*.dbf"}}, "Otvaranje DBF datoteke");
  cancel.join();
  // Cancelling gives an empty text.
  EXPECT_EQ(none.chr(), "");
  DeleteFileA(file.c_str());
  RemoveDirectoryA(folder.c_str());
}

// ---- the release of the main window ends the process (in a child process) ----

const char* childScenario() { return std::getenv("VENKOR_UI_CHILD"); }
// Both variables are set by runChild before it starts the child process.
const char* childMarker() { return std::getenv("VENKOR_UI_MARKER"); }

// Opened in append mode, so the marks pile up one per line. runChild compares the whole file
// exactly.
void mark(const char* what) {
  std::ofstream(childMarker(), std::ios::app) << what << "\n";
}

// In an ordinary run the variable is unset and the test is skipped. In the child, onInit sets off
// the scenario and ACTIVATEWINDOW runs the message loop. "after loop" would show up only if the
// loop returned.
TEST(MainReleaseChild, Scenario) {
  if (!childScenario()) GTEST_SKIP() << "runs only as the child of MainRelease";
  ui::setMainReleaseEndsProcess(true);
  std::string scenario = childScenario();
  ui::WindowDef d;
  d.name = "Form";
  d.title = "child";
  d.x = 10; d.y = 10; d.w = 300; d.h = 200;
  d.kind = ui::WindowKind::Main;
  d.onRelease = [] { mark("released"); };
  auto b = ui::controlDef(ui::ControlKind::Button, "button2", 10, 10, 80, 24, "Start");
  // The expected marks hold only "run" here. The release inside the handler ends the process
  // before the next line.
  b.onClick = [] {
    mark("run");
    ui::DOMETHOD("Form", "", "RELEASE");
    mark("after release in handler");
  };
  d.controls.push_back(b);
  d.onInit = [scenario] {
    HWND form = static_cast<HWND>(ui::nativeHandle("Form"));
    if (scenario == "close") PostMessageA(form, WM_CLOSE, 0, 0);
    if (scenario == "button") {
      HWND btn = static_cast<HWND>(ui::nativeHandle("Form", "button2"));
      PostMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(btn), BN_CLICKED), reinterpret_cast<LPARAM>(btn));
    }
    // Even with quit code 3, the expected exit code is 0.
    if (scenario == "quit") PostQuitMessage(3);
  };
  ui::defineWindow(d);
  ui::ACTIVATEWINDOW("Form");
  mark("after loop");
}

// Starts this same executable, filtered to the child test. The scenario and marker path go through
// environment variables, which the child inherits.
std::string runChild(const char* scenario, DWORD& exitCode) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  std::string marker = std::string(tmp) + "venkor_ui_child_" + scenario + ".txt";
  // An old marker is deleted so the result reflects this run only.
  DeleteFileA(marker.c_str());
  SetEnvironmentVariableA("VENKOR_UI_CHILD", scenario);
  SetEnvironmentVariableA("VENKOR_UI_MARKER", marker.c_str());
  std::string cmd = std::string("\"") + self + "\" --gtest_filter=MainReleaseChild.*";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  // Clearing the variable keeps MainReleaseChild skipped if it later runs in this process.
  SetEnvironmentVariableA("VENKOR_UI_CHILD", nullptr);
  if (!ok) return "cannot start the child";
  // After 60 seconds the child is killed with code 99, which fails the exit-code check.
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  GetExitCodeProcess(pi.hProcess, &exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  std::ifstream in(marker);
  std::stringstream s;
  s << in.rdbuf();
  DeleteFileA(marker.c_str());
  return s.str();
}

// Each scenario must leave exactly its marks and exit with code 0.
TEST(MainRelease, EndsTheProcessWithExitCodeZero) {
  struct Case {
    const char* scenario;
    const char* marks;
  } cases[] = {
      {"close", "released\n"},               // the close box, no question
      {"button", "run\nreleased\n"},         // released by a handler: nothing after it runs
      {"quit", "released\n"},                // a stray quit request ends the program the same way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    DWORD code = 12345;
    EXPECT_EQ(runChild(c.scenario, code), c.marks);
    EXPECT_EQ(code, 0u);
  }
}

}  // namespace
