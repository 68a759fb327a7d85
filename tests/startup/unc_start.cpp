// Start-up as from an unmapped network path. Wine cannot start a program from
// a UNC path, so this program hands MAIN such a path for the program's own
// file, then prints what start-up left behind, for test_startup.py:
//   after-refusal deleted=<0|1> codepage=<name> form=<0|1> rows=<n>
#include <cstdio>

#include "dorvest/search.h"
#include "dorvest/startup.h"
#include "platform/base/error_handler.h"
#include "platform/runtime/deferror.h"
#include "platform/table/codepage.h"
#include "platform/table/settings.h"
#include "platform/ui/toolkit.h"

int main(int argc, char** argv) {
  plat::installDefaultErrorHandler();
  const char* exePath = argc > 1 ? argv[1] : "\\\\srv\\share\\qor\\dorvest.exe";
  plat::guarded([exePath] { dorvest::MAIN("/START437", exePath); });
  std::printf("after-refusal deleted=%d codepage=%s form=%d rows=%zu\n", plat::deletedHidden() ? 1 : 0,
              plat::codePageName(plat::processCodePage()),
              plat::ui::ISWINDOWDEFINED("Form") ? 1 : 0, dorvest::AROWS().size());
  return 0;
}
