/*
 * MAIN runs start-up in a fixed order: it empties the table list, refuses a network tool folder
 * before any setting is touched, sets the process-wide table and display settings, runs PUNI, and
 * then builds and shows "Form". firstRowSaysNothingFound reads the grid, so it is only called
 * after defineMainForm has built it.
 */
#include "dorvest/startup/startup.h"

#include "dorvest/common/msgt.h"
#include "dorvest/core/path_split.h"
#include "dorvest/startup/form.h"
#include "dorvest/startup/search.h"
#include "dorvest/startup/startup_rules.h"
#include "platform/os/files.h"
#include "platform/table/codepage.h"
#include "platform/table/settings.h"
#include "platform/ui/toolkit.h"

namespace dorvest {
namespace {

using plat::Value;
using plat::ui::SETPROPERTY;

// Only an array row whose second cell is the text kNothingFoundText counts as an empty search; any
// other shape leaves "Start" enabled.
bool firstRowSaysNothingFound() {
  const Value first = plat::ui::GETPROPERTY("Form", "grid_1", "item", Value::num(1));
  return first.isArray() && first.array().size() >= 2 && first.array()[1].isChr() &&
         first.array()[1].chr() == kNothingFoundText;
}

}  // namespace

void MAIN(const std::string& firstWord, const std::string& exePath) {
  // Cleared before the refusal, so the list is empty on the early return too.
  AROWS().clear();

  const std::string toolFolder = toolFolderOf(exePath);
  // "\\\\SRV\\QOR" is refused; "Z:\\QOR" goes on.
  if (isUncFolder(toolFolder)) {
    MSGT(Value::num(10), Value::chr(uncRefusalText(toolFolder)), Value::chr(""));
    return;
  }

  // Because of this, "/start852" also preselects "852" below.
  const std::string argument = upperAsciiLetters(firstWord);

  plat::setDeletedHidden(true);
  plat::setDateFormat("dd.mm.yy");
  plat::ui::setToolkitLanguage("HR852");
  plat::SETCODEPAGE("HR852");

  // Fails, harmlessly, when "Izlaz.old" exists: the new lines then follow the old ones.
  plat::FRENAME("Izlaz.log", "Izlaz.old");

  PUNI();

  // Gets the rows PUNI left in AROWS; every property call below needs the form to exist.
  defineMainForm(AROWS(), argument);
  SETPROPERTY("Form", "progress_1", "visible", Value::logical(false));
  SETPROPERTY("Form", "label2", "visible", Value::logical(false));
  SETPROPERTY("Form", "label1", "visible", Value::logical(false));
  if (firstRowSaysNothingFound()) SETPROPERTY("Form", "button2", "enabled", Value::logical(false));
  if (argument == "/START852") SETPROPERTY("Form", "radio1", "value", Value::num(2));

  plat::ui::DOMETHOD("Form", "", "Center");
  plat::ui::ACTIVATEWINDOW("Form");
}

}  // namespace dorvest
