// The program's entry: the error handler and the functions that stored key
// expressions call by name come first, then MAIN with the first command-line
// word. The process ends with exit code 0 after the refusal of a network path
// or when "Form" is released; an error ends it through the error handler.
#include <windows.h>

#include "dorvest/core/keyfuncs.h"
#include "dorvest/startup/startup.h"
#include "dorvest/startup/startup_rules.h"
#include "platform/base/error_handler.h"
#include "platform/os/program.h"
#include "platform/runtime/deferror.h"

int main() {
  plat::installDefaultErrorHandler();
  plat::guarded([] {
    dorvest::registerKeyFunctions();
    dorvest::MAIN(dorvest::firstCommandLineWord(GetCommandLineA()), plat::GETEXEFILENAME());
  });
  return 0;
}
