// Start-up as from an unmapped network path. Wine cannot report a program
// started from a UNC path the way Windows does (its own file then reads
// "UNC\srv\share\..."), so this program hands MAIN such a path for the
// program's own file, then prints what start-up left behind, for
// test_startup.py:
//   after-refusal deleted=<0|1> codepage=<name> form=<0|1> rows=<n>
// With "--own-folder" it instead looks up its own file the way the tool's entry
// point does and prints the tool folder start-up derives from it and whether
// the network rule refuses that folder:
//   own-folder refused=<0|1> folder=<folder>
#include <cstdio>
#include <string>

#include "dorvest/core/path_split.h"
#include "dorvest/startup/search.h"
#include "dorvest/startup/startup.h"
#include "dorvest/startup/startup_rules.h"
#include "platform/base/error_handler.h"
#include "platform/os/program.h"
#include "platform/runtime/deferror.h"
#include "platform/table/codepage.h"
#include "platform/table/settings.h"
#include "platform/ui/toolkit.h"

int main(int argc, char** argv) {
  plat::installDefaultErrorHandler();
  if (argc == 2 && std::string(argv[1]) == "--own-folder") {
    const std::string folder = dorvest::toolFolderOf(plat::GETEXEFILENAME());
    std::printf("own-folder refused=%d folder=%s\n", dorvest::isUncFolder(folder) ? 1 : 0, folder.c_str());
    return 0;
  }
  const char* exePath = argc > 1 ? argv[1] : "\\\\srv\\share\\qor\\dorvest.exe";
  plat::guarded([exePath] { dorvest::MAIN("/START437", exePath); });
  std::printf("after-refusal deleted=%d codepage=%s form=%d rows=%zu\n", plat::deletedHidden() ? 1 : 0,
              plat::codePageName(plat::processCodePage()),
              plat::ui::ISWINDOWDEFINED("Form") ? 1 : 0, dorvest::AROWS().size());
  return 0;
}
