// Inside the window toolkit, the part that does not depend on the system:
// names, the checks of definitions and property values with their errors, the
// grid's row colours, the toolkit's own texts, and the small process-wide
// states (main release, open timed boxes, the pointer position). The Win32
// toolkit (*_win.cpp) and its headless twin (*_posix.cpp) both build on it, so
// that both refuse the same calls with the same errors. Nothing outside
// platform/ui includes it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/value.h"
#include "platform/ui/toolkit.h"

namespace plat::ui::detail {

std::string upperAscii(std::string s);
bool sameName(const std::string& a, const std::string& b);

// The lookups by name over a toolkit's own Window and Control (both keep their
// name in def.name), for each toolkit's findWindow and findControl
// (toolkit_system.h); null when none.
template <class Window>
std::shared_ptr<Window> windowNamed(const std::vector<std::shared_ptr<Window>>& windows,
                                    const std::string& name) {
  for (const std::shared_ptr<Window>& w : windows)
    if (sameName(w->def.name, name)) return w;
  return nullptr;
}
template <class Window>
auto controlNamed(Window& window, const std::string& name) -> decltype(window.controls.front().get()) {
  for (auto& c : window.controls)
    if (sameName(c->def.name, name)) return c.get();
  return nullptr;
}

// defineWindow's checks before anything is made: a name, not taken (nameTaken),
// one main window only (mainExists), control names unique within the window.
void checkNewWindow(const WindowDef& def, const std::vector<ControlDef>& controls, bool nameTaken,
                    bool mainExists);
[[noreturn]] void ownerNotDefined(const std::string& owner);

[[noreturn]] void windowNotDefined(const std::string& window, const char* operation);
[[noreturn]] void controlNotDefined(const std::string& window, const std::string& control, const char* operation);
[[noreturn]] void unknownWindowProperty(const std::string& window, const std::string& property,
                                        const char* operation);
[[noreturn]] void badWindowValue(const std::string& window, const std::string& property, const char* wanted,
                                 const char* operation);
[[noreturn]] void unknownControlProperty(const std::string& window, const std::string& control,
                                         const std::string& property, const char* operation);
[[noreturn]] void badControlValue(const std::string& window, const std::string& control,
                                  const std::string& property, const char* wanted, const char* operation);

// The value checks of SETPROPERTY and DOMETHOD arguments, for control
// `control` of `window`:
//   text      nil gives "", anything else but a text is refused;
//   row       a whole number 1..rowCount;
//   option    a whole number 0..optionCount (0: none checked);
//   progress  a number, cut to 0..100 and to a whole number;
//   row cells an array of texts (nil cells give "").
std::string textArgument(const std::string& window, const std::string& control, const std::string& property,
                         const plat::Value& v, const char* operation);
int rowArgument(const std::string& window, const std::string& control, const std::string& what,
                const plat::Value& v, std::size_t rowCount, const char* operation);
int optionArgument(const std::string& window, const std::string& control, const plat::Value& v,
                   std::size_t optionCount, const char* operation);
int progressArgument(const std::string& window, const std::string& control, const plat::Value& v,
                     const char* operation);
GridRow rowArgumentCells(const std::string& window, const std::string& control, const plat::Value& v,
                         const char* operation);

// What "item" gives: the row's texts, padded with "" to the column count.
plat::Value itemCells(const GridRow& row, std::size_t columns);
// The cached colour of every row (kDefaultColour without a colour function).
std::vector<int> rowColours(const RowColourFunction& colour, const std::vector<GridRow>& rows);

// Default box titles and the dialog title in the selected language:
// "box.plain", "box.question", "box.info", "box.stop", "box.exclamation", "file.title".
const char* toolkitText(const char* key);

bool mainReleaseEndsProcess();
void recordMousePosition(int x, int y);

}  // namespace plat::ui::detail
