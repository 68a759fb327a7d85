/*
 * Opens a table exclusively with the code page chosen on the form and retries without limit while
 * NETERR reports a failed open; each failure shows a three-second timed box, logs the same text
 * and sleeps three seconds more. The code page is read again before every attempt.
 */
#include "dorvest/common/open.h"

#include "dorvest/common/log.h"
#include "dorvest/common/msgt.h"
#include "dorvest/core/cp1250.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/table/codepage.h"
#include "platform/table/workareas.h"
#include "platform/ui/toolkit.h"

namespace dorvest {

std::string chosenTableCodePage() {
  plat::Value option = plat::ui::GETPROPERTY("Form", "radio1", "value");
  // Anything but the number 1, including nil or a text, selects HR852.
  return option.isNum() && option.num() == 1 ? "HR437" : "HR852";
}

bool OTVORI(const std::string& path) {
  if (!plat::FILE(path)) return false;
  for (;;) {
    const std::string codePage = chosenTableCodePage();
    plat::SETCODEPAGE(codePage);
    plat::DBUSEAREA(false, "", path, "", /*shared=*/false, /*readOnly=*/false, codePage);
    if (!plat::NETERR()) return true;
    const std::string text = cp1250("Ne mogu otvoriti bazu") + "\r\n" + path;
    MSGT(plat::Value::num(3), plat::Value::chr(text), plat::Value::chr(""));
    logLine(text);
    plat::MILLISEC(3000);
  }
}

}  // namespace dorvest
