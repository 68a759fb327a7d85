// The controls of a window: creation from their definition, their properties
// and methods by name, and the drawing the toolkit does itself (owner-drawn
// buttons, grid row colours, frames).
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/base/error.h"
#include "platform/ui/toolkit_internal.h"

namespace plat::ui::detail {
namespace {

constexpr char kDefaultFontName[] = "Arial";
constexpr int kDefaultFontPoints = 9;
constexpr int kDefaultOptionHeight = 20;

// Caches one font per name, point size and underline flag for the life of the process, and never
// deletes them, so every control with the same settings shares one handle. Points become a
// negative pixel height through the screen's vertical DPI; at 96 DPI, 9 points gives -MulDiv(9,
// 96, 72) = -12. A negative height asks GDI for the character height rather than the cell height.
// If creation fails, the stock GUI font is cached under the key, so the failure is not retried.
HFONT cachedFont(const std::string& name, int points, bool underline) {
  static std::map<std::tuple<std::string, int, bool>, HFONT> fonts;
  auto key = std::make_tuple(name, points, underline);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  HDC screen = GetDC(nullptr);
  int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, name.c_str());
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts.emplace(key, font);
  return font;
}

// Raises the value error with the window and control names filled in; it never returns.
[[noreturn]] void badValue(const Window& w, const Control& c, const std::string& property, const char* wanted,
                           const char* operation) {
  badControlValue(w.def.name, c.def.name, property, wanted, operation);
}

[[noreturn]] void unknownProperty(const Window& w, const Control& c, const std::string& property,
                                  const char* operation) {
  unknownControlProperty(w.def.name, c.def.name, property, operation);
}

// The buffer holds the length plus the terminating NUL. It is then cut to the count actually
// copied, since the text can change between the two calls. A negative length is treated as zero.
std::string windowText(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::string s(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  int got = GetWindowTextA(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(got, 0)));
  return s;
}

std::string textArg(const Window& w, const Control& c, const std::string& property, const plat::Value& v,
                    const char* operation) {
  return textArgument(w.def.name, c.def.name, property, v, operation);
}

// The row count is passed as the upper bound. Callers subtract 1 from the 1-based result to index
// c.rows, so they rely on it lying between 1 and the row count.
int positionArg(const Window& w, const Control& c, const std::string& what, const plat::Value& v,
                const char* operation) {
  return rowArgument(w.def.name, c.def.name, what, v, c.rows.size(), operation);
}

// Radio groups and frames keep all their windows in options; other kinds have the single hwnd. The
// result is empty for a control that has no window.
std::vector<HWND> handlesOf(const Control& c) {
  if (!c.options.empty()) return c.options;
  if (c.hwnd) return {c.hwnd};
  return {};
}

// The rectangle a frame occupies in its window's client area.
RECT frameRect(const Control& c) { return RECT{c.def.x, c.def.y, c.def.x + c.def.w, c.def.y + c.def.h}; }

// ---- grid ----

void gridSetRowTexts(HWND grid, int index, const GridRow& row, size_t columns, bool insert) {
  // The first column is the item itself; insert adds a new row at index, and otherwise its text is
  // replaced in place.
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  // A copy is taken because pszText needs a writable char*.
  std::string first = row.empty() ? std::string() : row[0];
  item.pszText = first.data();
  if (insert) SendMessageA(grid, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  else SendMessageA(grid, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // The loop runs to the larger of the column count and the row length. Columns the row lacks are
  // set to "", which clears old text on update; with 3 columns and row {"a"}, subitems 1 and 2
  // become empty.
  for (size_t col = 1; col < std::max(columns, row.size()); ++col) {
    std::string cell = col < row.size() ? row[col] : std::string();
    LVITEMA sub{};
    sub.iSubItem = static_cast<int>(col);
    sub.pszText = cell.data();
    SendMessageA(grid, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
  }
}

// rowColours is indexed by row in gridCustomDraw, so this must rerun after any change to c.rows or
// the colours drift onto the wrong rows.
void gridRecomputeColours(Control& c) { c.rowColours = rowColours(c.def.rowColour, c.rows); }

// UpdateWindow paints at once instead of waiting for the next WM_PAINT.
void gridRepaint(Control& c) {
  InvalidateRect(c.hwnd, nullptr, TRUE);
  UpdateWindow(c.hwnd);
}

// Each search starts after the last index found, beginning at -1 for the first row, until -1 comes
// back. Rows are reported 1-based: if rows 0 and 2 are selected, the result is [1, 3].
plat::Value gridSelection(const Control& c) {
  plat::Array selected;
  int i = -1;
  while ((i = static_cast<int>(SendMessageA(c.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(i),
                                            MAKELPARAM(LVNI_SELECTED, 0)))) != -1)
    selected.push_back(plat::Value::num(i + 1));
  return plat::Value::array(std::move(selected));
}

// An index of -1 applies the state to every item; setValue uses this to clear the whole selection.
void gridSetSelected(HWND grid, int index, bool selected) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  SendMessageA(grid, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

GridRow rowFromArray(const Window& w, const Control& c, const plat::Value& v, const char* operation) {
  return rowArgumentCells(w.def.name, c.def.name, v, operation);
}

// Adds grid lines and full-row selection, inserts the columns in definition order, then takes the
// definition's rows as the live rows.
void createGrid(Window& w, Control& c) {
  SendMessageA(c.hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (size_t i = 0; i < c.def.columns.size(); ++i) {
    std::string header = c.def.columns[i].header;
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.cx = c.def.columns[i].width;
    col.pszText = header.data();
    col.iSubItem = static_cast<int>(i);
    SendMessageA(c.hwnd, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
  }
  c.rows = std::move(c.def.rows);
  // The moved-from vector is cleared so the definition is left empty, and the rows live only in
  // c.rows from here on.
  c.def.rows.clear();
  for (size_t i = 0; i < c.rows.size(); ++i)
    gridSetRowTexts(c.hwnd, static_cast<int>(i), c.rows[i], c.def.columns.size(), true);
  gridRecomputeColours(c);
}

// ---- state shared by every kind ----

void applyVisible(Window& w, Control& c, bool visible) {
  // The flag is kept so getControlProperty can still answer when the control has no window.
  c.visible = visible;
  for (HWND h : handlesOf(c)) ShowWindow(h, visible ? SW_SHOW : SW_HIDE);
}

void applyEnabled(Window& w, Control& c, bool enabled) {
  c.enabled = enabled;
  for (HWND h : handlesOf(c)) EnableWindow(h, enabled);
}

// Every failure raises through badValue or an argument helper, so an invalid value leaves the
// control unchanged.
void setValue(Window& w, Control& c, const plat::Value& v, const char* operation) {
  switch (c.def.kind) {
    case ControlKind::Label:
    case ControlKind::Hyperlink:
    case ControlKind::EditBox:
    case ControlKind::Button:
    case ControlKind::OwnerDrawButton:
    case ControlKind::CheckBox:
      if (c.def.kind == ControlKind::CheckBox) {
        if (!v.isLogical()) badValue(w, c, "value", "a logical", operation);
        SendMessageA(c.hwnd, BM_SETCHECK, v.logical() ? BST_CHECKED : BST_UNCHECKED, 0);
        return;
      }
      SetWindowTextA(c.hwnd, textArg(w, c, "value", v, operation).c_str());
      return;
    // optionArgument yields a 1-based option number; the option at that position is checked and
    // every other is unchecked.
    case ControlKind::RadioGroup: {
      int n = optionArgument(w.def.name, c.def.name, v, c.options.size(), operation);
      for (size_t i = 0; i < c.options.size(); ++i)
        SendMessageA(c.options[i], BM_SETCHECK, static_cast<int>(i + 1) == n ? BST_CHECKED : BST_UNCHECKED, 0);
      return;
    }
    case ControlKind::ProgressBar: {
      int pos = progressArgument(w.def.name, c.def.name, v, operation);
      // The range is set to 0..100 in createControl.
      SendMessageA(c.hwnd, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
      return;
    }
    case ControlKind::Grid: {
      if (!v.isArray()) badValue(w, c, "value", "an array of row numbers", operation);
      // All rows are deselected first, so the array replaces the selection rather than adding to
      // it.
      gridSetSelected(c.hwnd, -1, false);
      for (const plat::Value& p : v.array()) gridSetSelected(c.hwnd, positionArg(w, c, "value", p, operation) - 1, true);
      return;
    }
    case ControlKind::Frame:
      // Only the definition is updated; no window shows a frame's caption.
      c.def.caption = textArg(w, c, "value", v, operation);
      return;
  }
}

plat::Value getValue(Control& c) {
  switch (c.def.kind) {
    case ControlKind::Label:
    case ControlKind::Hyperlink:
    case ControlKind::EditBox:
    case ControlKind::Button:
    case ControlKind::OwnerDrawButton:
      return plat::Value::chr(windowText(c.hwnd));
    case ControlKind::CheckBox:
      return plat::Value::logical(SendMessageA(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
    // The first checked option is returned 1-based, or 0 when none is checked.
    case ControlKind::RadioGroup:
      for (size_t i = 0; i < c.options.size(); ++i)
        if (SendMessageA(c.options[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return plat::Value::num(static_cast<double>(i + 1));
      return plat::Value::num(0);
    case ControlKind::ProgressBar:
      return plat::Value::num(static_cast<double>(SendMessageA(c.hwnd, PBM_GETPOS, 0, 0)));
    case ControlKind::Grid:
      return gridSelection(c);
    case ControlKind::Frame:
      return plat::Value::chr(c.def.caption);
  }
  return {};
}

// A frame's window is only its top line, so frames and controls without a window report their
// definition's rectangle. Other controls convert their screen rectangle into the window's client
// coordinates; both corners are mapped as two POINTs.
RECT controlRect(Window& w, Control& c) {
  if (!c.hwnd || c.def.kind == ControlKind::Frame) return frameRect(c);
  RECT r;
  GetWindowRect(c.hwnd, &r);
  MapWindowPoints(nullptr, w.hwnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

HFONT defaultFont() { return cachedFont(kDefaultFontName, kDefaultFontPoints, false); }

// Radio options take the consecutive ids id, id+1, and so on, one per option. The four frame lines
// all share id.
void createControl(Window& w, Control& c, int id) {
  const ControlDef& d = c.def;
  c.firstId = id;
  // Hyperlinks get the underlined variant of the font.
  c.font = cachedFont(d.fontName.empty() ? kDefaultFontName : d.fontName,
                      d.fontSize > 0 ? d.fontSize : kDefaultFontPoints, d.kind == ControlKind::Hyperlink);
  if (d.backColour != kDefaultColour) c.backBrush = CreateSolidBrush(static_cast<COLORREF>(d.backColour));
  // A frame's lines are its "back": the font colour, black by default.
  if (d.kind == ControlKind::Frame)
    c.backBrush = CreateSolidBrush(d.fontColour != kDefaultColour ? static_cast<COLORREF>(d.fontColour) : RGB(0, 0, 0));

  // Later controls lie above earlier ones where they overlap (closely stacked
  // labels), and siblings clip each other so the upper one's text stays whole.
  const DWORD common = WS_CHILD | WS_CLIPSIBLINGS;
  const char* cls = nullptr;
  // common has no WS_VISIBLE, so every window starts hidden and only appears through applyVisible
  // at the end.
  DWORD style = common;
  DWORD exStyle = 0;
  std::string text = d.caption;
  // Labels and hyperlinks are moved to the top of the sibling order right after creation.
  bool onTop = false;
  switch (d.kind) {
    case ControlKind::Label:
      // SS_NOTIFY: the label takes pointer moves over it, like every other control.
      cls = "STATIC"; style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY | WS_GROUP; onTop = true; break;
    // The styles match the label's; only the underlined font set above differs.
    case ControlKind::Hyperlink:
      cls = "STATIC"; style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY | WS_GROUP; onTop = true; break;
    case ControlKind::CheckBox:
      cls = "BUTTON"; style |= BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP; break;
    case ControlKind::Button:
      cls = "BUTTON"; style |= BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP; break;
    case ControlKind::OwnerDrawButton:
      cls = "BUTTON"; style |= BS_OWNERDRAW | WS_TABSTOP | WS_GROUP; break;
    case ControlKind::Grid:
      cls = WC_LISTVIEWA; style |= LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP | WS_GROUP;
      // The list view is created with no text; a grid's caption lives in its definition.
      exStyle = WS_EX_CLIENTEDGE; text.clear(); break;
    case ControlKind::ProgressBar:
      cls = PROGRESS_CLASSA; style |= PBS_SMOOTH; text.clear(); break;
    case ControlKind::EditBox:
      cls = "EDIT"; style |= ES_LEFT | WS_TABSTOP | WS_GROUP; exStyle = WS_EX_CLIENTEDGE;
      if (d.edit.multiLine) style |= ES_MULTILINE | ES_AUTOVSCROLL;
      if (d.edit.hScroll) style |= WS_HSCROLL | ES_AUTOHSCROLL;
      if (d.edit.vScroll) style |= WS_VSCROLL;
      if (d.edit.wantReturn) style |= ES_WANTRETURN;
      if (d.edit.readOnly) style |= ES_READONLY;
      break;
    // Radio groups and frames are built from several windows below, so they need no class here.
    case ControlKind::RadioGroup: break;
    case ControlKind::Frame: break;
  }

  HINSTANCE inst = GetModuleHandleA(nullptr);
  // Each option is its own BUTTON window. Only the first has WS_GROUP and WS_TABSTOP, so Tab
  // enters the group once and the arrow keys move between options. Options stack by optionSpacing:
  // with y=40 and spacing 25 they sit at 40, 65 and 90.
  if (d.kind == ControlKind::RadioGroup) {
    int h = d.h > 0 ? d.h : kDefaultOptionHeight;
    for (size_t i = 0; i < d.options.size(); ++i) {
      DWORD s = common | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
      HWND o = CreateWindowExA(0, "BUTTON", d.options[i].c_str(), s, d.x, d.y + static_cast<int>(i) * d.optionSpacing,
                               d.w, h, w.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + static_cast<int>(i))),
                               inst, nullptr);
      if (!o)
        plat::raise(ErrorKind::IOError, "cannot create control \"" + d.name + "\"", "defineWindow", {}, GetLastError());
      SendMessageA(o, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
      c.options.push_back(o);
    }
    // The first option stands for the group and starts checked, so the group always has a value
    // until setValue changes it. A group with no options has no hwnd.
    c.hwnd = c.options.empty() ? nullptr : c.options[0];
    if (!c.options.empty()) SendMessageA(c.options[0], BM_SETCHECK, BST_CHECKED, 0);
  } else if (d.kind == ControlKind::Frame) {
    // Four one-pixel line windows, raised above every other control once the
    // window is complete, so that labels laid across the frame do not hide it.
    RECT lines[4] = {{d.x, d.y, d.w, 1}, {d.x, d.y + d.h - 1, d.w, 1}, {d.x, d.y, 1, d.h}, {d.x + d.w - 1, d.y, 1, d.h}};
    // The RECTs hold x, y, width and height, not corners. A frame at x=10, y=20, 100 by 50 has its
    // bottom line at y=69 and its right line at x=109.
    for (const RECT& l : lines) {
      HWND h = CreateWindowExA(0, "STATIC", "", common | SS_LEFT, l.left, l.top, l.right, l.bottom, w.hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
      if (!h)
        plat::raise(ErrorKind::IOError, "cannot create control \"" + d.name + "\"", "defineWindow", {}, GetLastError());
      c.options.push_back(h);
    }
    // There are always four lines here, because a failed creation raises before this point.
    c.hwnd = c.options[0];
  } else {
    c.hwnd = CreateWindowExA(exStyle, cls, text.c_str(), style, d.x, d.y, d.w, d.h, w.hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
    if (!c.hwnd)
      plat::raise(ErrorKind::IOError, "cannot create control \"" + d.name + "\"", "defineWindow", {}, GetLastError());
    SendMessageA(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
    if (onTop) SetWindowPos(c.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  // These run before the initial value is applied: a grid selection needs the rows to exist and a
  // progress position needs the range.
  switch (d.kind) {
    case ControlKind::Grid: createGrid(w, c); break;
    // The bar's range is 0 to 100.
    case ControlKind::ProgressBar: SendMessageA(c.hwnd, PBM_SETRANGE32, 0, 100); break;
    case ControlKind::EditBox:
      if (d.edit.maxLength > 0) SendMessageA(c.hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(d.edit.maxLength), 0);
      break;
    default: break;
  }
  if (!d.value.isNil()) setValue(w, c, d.value, "defineWindow");
  // Enabled and visible come last, so the control appears only once it is fully set up.
  applyEnabled(w, c, d.enabled);
  applyVisible(w, c, d.visible);
}

// Only the brush is owned by the control; fonts come from the shared cache and must not be deleted
// here.
void destroyControlResources(Control& c) {
  if (c.backBrush) DeleteObject(c.backBrush);
  c.backBrush = nullptr;
}

// Property names are matched case-insensitively.
plat::Value getControlProperty(Window& w, Control& c, const std::string& property, const plat::Value& arg) {
  const char* op = "GETPROPERTY";
  std::string p = upperAscii(property);
  if (p == "VALUE") return getValue(c);
  if (p == "ENABLED") return plat::Value::logical(c.hwnd ? IsWindowEnabled(c.hwnd) != FALSE : c.enabled);
  if (p == "VISIBLE") return plat::Value::logical(c.hwnd ? (GetWindowLongA(c.hwnd, GWL_STYLE) & WS_VISIBLE) != 0 : c.visible);
  // Grids and frames keep their caption in the definition, since no window shows it.
  if (p == "CAPTION")
    return plat::Value::chr(c.hwnd && c.def.kind != ControlKind::Grid && c.def.kind != ControlKind::Frame
                                ? windowText(c.hwnd) : c.def.caption);
  // Positions are in the window's client coordinates, taken from controlRect.
  if (p == "COL" || p == "ROW" || p == "WIDTH" || p == "HEIGHT") {
    RECT r = controlRect(w, c);
    long n = p == "COL" ? r.left : p == "ROW" ? r.top : p == "WIDTH" ? r.right - r.left : r.bottom - r.top;
    return plat::Value::num(static_cast<double>(n));
  }
  if (c.def.kind == ControlKind::Grid) {
    if (p == "ITEMCOUNT") return plat::Value::num(static_cast<double>(c.rows.size()));
    // The stored row is padded or shaped to the column count by itemCells.
    if (p == "ITEM") return itemCells(c.rows[static_cast<size_t>(positionArg(w, c, "item", arg, op) - 1)], c.def.columns.size());
  }
  // This raises, so there is no return after it.
  unknownProperty(w, c, property, op);
}

void setControlProperty(Window& w, Control& c, const std::string& property, const plat::Value& value,
                        const plat::Value& arg) {
  const char* op = "SETPROPERTY";
  std::string p = upperAscii(property);
  if (p == "VALUE") return setValue(w, c, value, op);
  if (p == "ENABLED" || p == "VISIBLE") {
    if (!value.isLogical()) badValue(w, c, property, "a logical", op);
    if (p == "ENABLED") return applyEnabled(w, c, value.logical());
    applyVisible(w, c, value.logical());
    // Input queued before the control appeared is handled now, against the
    // state the caller has already set up (disabled buttons stay disabled).
    if (value.logical()) PROCESSMESSAGES();
    return;
  }
  if (p == "CAPTION") {
    std::string text = textArg(w, c, property, value, op);
    if (c.def.kind == ControlKind::Frame || c.def.kind == ControlKind::Grid) {
      c.def.caption = text;
    } else {
      for (HWND h : handlesOf(c)) SetWindowTextA(h, text.c_str());
    }
    return;
  }
  // The current rectangle is read and only the named field is replaced. Setting WIDTH to 200 on a
  // control at (10, 20) sized 80 by 24 moves it to (10, 20) sized 200 by 24.
  if (p == "COL" || p == "ROW" || p == "WIDTH" || p == "HEIGHT") {
    if (!value.isNum()) badValue(w, c, property, "a number", op);
    int n = static_cast<int>(value.num());
    RECT r = controlRect(w, c);
    int x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
    (p == "COL" ? x : p == "ROW" ? y : p == "WIDTH" ? cx : cy) = n;
    // The definition is updated first, because controlRect reads a frame's rectangle from it. The
    // four lines are then rebuilt with the same layout as in createControl.
    if (c.def.kind == ControlKind::Frame) {
      c.def.x = x; c.def.y = y; c.def.w = cx; c.def.h = cy;
      RECT lines[4] = {{x, y, cx, 1}, {x, y + cy - 1, cx, 1}, {x, y, 1, cy}, {x + cx - 1, y, 1, cy}};
      for (size_t i = 0; i < 4 && i < c.options.size(); ++i)
        SetWindowPos(c.options[i], nullptr, lines[i].left, lines[i].top, lines[i].right, lines[i].bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      SetWindowPos(c.hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  if (c.def.kind == ControlKind::Grid && p == "ITEM") {
    int n = positionArg(w, c, "item", arg, op);
    // The row is replaced both in c.rows and in the list view, with no insertion, so the two stay
    // aligned row for row.
    c.rows[static_cast<size_t>(n - 1)] = rowFromArray(w, c, value, op);
    gridSetRowTexts(c.hwnd, n - 1, c.rows[static_cast<size_t>(n - 1)], c.def.columns.size(), false);
    gridRecomputeColours(c);
    return;
  }
  unknownProperty(w, c, property, op);
}

void controlMethod(Window& w, Control& c, const std::string& method, const plat::Value& arg) {
  const char* op = "DOMETHOD";
  std::string m = upperAscii(method);
  if (m == "SETFOCUS") {
    if (c.hwnd) SetFocus(c.hwnd);
    return;
  }
  if (m == "REFRESH") {
    if (c.def.kind == ControlKind::Grid) {
      gridRecomputeColours(c);
      gridRepaint(c);
    } else {
      for (HWND h : handlesOf(c)) RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return;
  }
  if (c.def.kind == ControlKind::Grid) {
    if (m == "DISABLEUPDATE" || m == "ENABLEUPDATE") {
      // DISABLEUPDATE stops the list view from repainting, for example during many ADDITEM calls,
      // until ENABLEUPDATE turns it back on.
      SendMessageA(c.hwnd, WM_SETREDRAW, m == "ENABLEUPDATE", 0);
      return;
    }
    if (m == "DELETEITEM") {
      int n = positionArg(w, c, "deleteitem", arg, op);
      // The list view row and the stored row are removed together, so later row numbers stay the
      // same in both.
      SendMessageA(c.hwnd, LVM_DELETEITEM, static_cast<WPARAM>(n - 1), 0);
      c.rows.erase(c.rows.begin() + (n - 1));
      gridRecomputeColours(c);
      return;
    }
    if (m == "ADDITEM") {
      // New rows are always appended at the end.
      c.rows.push_back(rowFromArray(w, c, arg, op));
      gridSetRowTexts(c.hwnd, static_cast<int>(c.rows.size()) - 1, c.rows.back(), c.def.columns.size(), true);
      gridRecomputeColours(c);
      return;
    }
    if (m == "DELETEALLITEMS") {
      // rowColours is emptied directly, since there are no rows left to colour.
      SendMessageA(c.hwnd, LVM_DELETEALLITEMS, 0, 0);
      c.rows.clear();
      c.rowColours.clear();
      return;
    }
  }
  unknownProperty(w, c, method, op);
}

// Draws the push frame and the caption with the control's font; while the button is pushed, the
// caption moves one pixel down and right.
void drawOwnerButton(Control& c, const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  bool pushed = (item.itemState & ODS_SELECTED) != 0;
  bool disabled = (item.itemState & ODS_DISABLED) != 0;
  UINT state = DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0);
  DrawFrameControl(dc, &r, DFC_BUTTON, state);

  std::string text = windowText(c.hwnd);
  HGDIOBJ oldFont = SelectObject(dc, c.font);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT t = r;
  if (pushed) OffsetRect(&t, 1, 1);
  const UINT fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  if (disabled) {
    // The engraved look of a disabled caption: a light copy one pixel down-right.
    RECT shadow = t;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(dc, text.c_str(), -1, &shadow, fmt);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawTextA(dc, text.c_str(), -1, &t, fmt);
  if ((item.itemState & ODS_FOCUS) && !disabled) {
    RECT f = r;
    // The focus rectangle sits 4 pixels inside the edge and is left out while the button is
    // disabled.
    InflateRect(&f, -4, -4);
    DrawFocusRect(dc, &f);
  }
  // The DC's previous mode and font are restored, since the DC belongs to the caller.
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// Gives false for any other notification so the caller can handle it. At prepaint it asks for
// per-item notifications. For each item, dwItemSpec is the 0-based row that indexes rowColours,
// and a row with a colour set gets that background.
bool gridCustomDraw(Control& c, NMHDR* header, LRESULT& result) {
  if (header->code != NM_CUSTOMDRAW) return false;
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      result = CDRF_NOTIFYITEMDRAW;
      return true;
    case CDDS_ITEMPREPAINT: {
      size_t row = static_cast<size_t>(cd->nmcd.dwItemSpec);
      if (row < c.rowColours.size() && c.rowColours[row] != kDefaultColour)
        cd->clrTextBk = static_cast<COLORREF>(c.rowColours[row]);
      // CDRF_NEWFONT makes the list view use the changed colours for this item.
      result = CDRF_NEWFONT;
      return true;
    }
    default:
      result = CDRF_DODEFAULT;
      return true;
  }
}

// Call this once all controls exist: it moves every frame line above the other siblings, so later
// controls laid across a frame do not cover it.
void raiseFrames(Window& w) {
  for (auto& c : w.controls)
    if (c->def.kind == ControlKind::Frame)
      for (HWND h : c->options) SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace plat::ui::detail
