// BRISIREDOVE while the selection changes under it. The removal dispatches
// window messages after every row, so other input can change the selection
// between its passes; these cases change it from inside that message pump.
#include "dorvest/tools/row_removal.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dorvest/startup/form.h"
#include "platform/ui/toolkit.h"

namespace ui = plat::ui;
using plat::Value;

namespace {

HWND g_grid = nullptr;
int g_selectAfterFirstRow = 0;  // 1-based position selected once the first row is gone; 0: none
LVITEMA g_clear{};
LVITEMA g_select{};

BOOL CALLBACK findMessageBox(HWND h, LPARAM out) {
  char cls[16] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(h)) return TRUE;
  *reinterpret_cast<HWND*>(out) = h;
  return FALSE;
}

// Runs inside the question's own message loop. "Yes" is posted first: the
// box's loop ends on it, so the selection change after it stays queued and is
// dispatched by the removal's pump after its first row.
void CALLBACK answerYesThenChangeSelection(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findMessageBox, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, timer);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  g_clear.stateMask = LVIS_SELECTED;
  g_clear.state = 0;
  PostMessageA(g_grid, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&g_clear));
  if (g_selectAfterFirstRow > 0) {
    g_select.stateMask = LVIS_SELECTED;
    g_select.state = LVIS_SELECTED;
    PostMessageA(g_grid, LVM_SETITEMSTATE, static_cast<WPARAM>(g_selectAfterFirstRow - 1),
                 reinterpret_cast<LPARAM>(&g_select));
  }
}

std::vector<ui::GridRow> numberedRows(int n) {
  std::vector<ui::GridRow> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({std::to_string(i), "C:\\DATA\\KONTO" + std::to_string(i) + ".DBF", ""});
  return rows;
}

std::vector<std::string> rowNumbers() {
  std::vector<std::string> numbers;
  const int count = static_cast<int>(ui::GETPROPERTY("Form", "grid_1", "itemcount").num());
  for (int i = 1; i <= count; ++i)
    numbers.push_back(ui::GETPROPERTY("Form", "grid_1", "item", Value::num(i)).array()[0].chr());
  return numbers;
}

class RowRemovalUnderChange : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui::setMainReleaseEndsProcess(false);
    dorvest::defineMainForm(numberedRows(10), "");
    g_grid = static_cast<HWND>(ui::nativeHandle("Form", "grid_1"));
  }

  void SetUp() override {
    ui::DOMETHOD("Form", "grid_1", "deleteallitems");
    for (const ui::GridRow& row : numberedRows(10)) {
      plat::Array cells;
      for (const std::string& cell : row) cells.push_back(Value::chr(cell));
      ui::DOMETHOD("Form", "grid_1", "additem", Value::array(cells));
    }
    ui::SETPROPERTY("Form", "grid_1", "value", Value::array({Value::num(1), Value::num(2), Value::num(3)}));
  }

  void removeWhileSelectionChanges(int selectAfterFirstRow) {
    g_selectAfterFirstRow = selectAfterFirstRow;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, answerYesThenChangeSelection);
    ASSERT_NE(timer, 0u);
    dorvest::BRISIREDOVE();
    KillTimer(nullptr, timer);
  }
};

TEST_F(RowRemovalUnderChange, SelectionEmptiedEndsTheRemoval) {
  removeWhileSelectionChanges(0);
  EXPECT_EQ(rowNumbers(), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_TRUE(ui::GETPROPERTY("Form", "grid_1", "value").array().empty());
}

TEST_F(RowRemovalUnderChange, LaterPassesTakeTheRowsSelectedThen) {
  // After row 1 is gone, position 5 holds row 6: the second pass removes it,
  // and the third finds nothing selected.
  removeWhileSelectionChanges(5);
  EXPECT_EQ(rowNumbers(), (std::vector<std::string>{"2", "3", "4", "5", "7", "8", "9", "10"}));
}

}  // namespace
