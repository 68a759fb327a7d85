#include <windows.h>

#include <cstdio>

#include "platform/os/os_error.h"
#include "platform/os/program.h"

namespace plat {

std::string GETEXEFILENAME() {
  std::string buf(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) raiseLastSystemError("GETEXEFILENAME", "");
    if (n < buf.size()) return buf.substr(0, n);
    buf.resize(buf.size() * 2);  // the name was cut: try again with room to spare
  }
}

void endProcess(int exitCode) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace plat
