// The tool's whole run natively, without a window system: what the Windows
// entry (dorvest/main.cpp) does, over the headless toolkit and the POSIX file
// layer. `dorvest_headless /START852` in a data folder runs the unattended job
// as dorvest.exe runs it: search notice, search, window, the run started from
// its init handler, GOTOV.TXT, the end box, release, exit code 0. Every box it
// would show is answered at once (VENKOR_HEADLESS_BOX_LOG records them); the
// tool's folder is this program's folder, or VENKOR_PROGRAM_FILE's (see
// platform/ui/toolkit.h and platform/os/native_path.h).
#include <string>

#include "dorvest/core/keyfuncs.h"
#include "dorvest/startup/startup.h"
#include "platform/base/error_handler.h"
#include "platform/os/program.h"
#include "platform/runtime/deferror.h"

int main(int argc, char** argv) {
  // The shell has already split the command line: the first word is argv[1].
  const std::string firstWord = argc > 1 ? argv[1] : "";
  plat::installDefaultErrorHandler();
  plat::guarded([&] {
    dorvest::registerKeyFunctions();
    dorvest::MAIN(firstWord, plat::GETEXEFILENAME());
  });
  return 0;
}
