// A console program for the end-to-end tests of the file services and of
// DEFERROR, which need a separate process.
//
//   os_probe filecopy SRC DST    prints "copied=<FILECOPY's count> error=<FERROR()>"
//   os_probe raise TABLE         installs DEFERROR, shows a window "Probe window",
//                                creates TABLE and opens it exclusively, then
//                                raises an I/O error naming it (the text holds
//                                characters that need escaping)
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/base/error_handler.h"
#include "platform/os/files.h"
#include "platform/runtime/deferror.h"
#include "platform/table/workareas.h"

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "filecopy" && argc == 4) {
    unsigned long long n = plat::FILECOPY(argv[2], argv[3]);
    std::printf("copied=%llu error=%u\n", n, plat::FERROR());
    return 0;
  }
  if (cmd == "raise" && argc == 3) {
    plat::installDefaultErrorHandler();
    CreateWindowExA(0, "STATIC", "Probe window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                    nullptr, GetModuleHandleA(nullptr), nullptr);
    std::string table = argv[2];
    plat::guarded([&] {
      plat::DBCREATE(table, {{"NAZIV", 'C', 10, 0}});
      plat::DBSELECTAREA("1");
      plat::DBUSEAREA(false, "", table, "", false, false, "");
      plat::raise(plat::ErrorKind::IOError, "Ne mogu <pisati> & \"\xE8itati\"", "FWRITE", table, 5);
    });
    return 0;  // not reached: DEFERROR ends the process
  }
  std::fprintf(stderr, "usage: os_probe filecopy SRC DST | raise TABLE\n");
  return 2;
}
