// The showing half of DEFERROR natively: the report goes to stderr and to the
// headless toolkit's box, which records it (platform/ui/toolkit.h) and
// returns at once where the operator would have to press OK.
#include <cstdio>

#include "platform/runtime/deferror.h"
#include "platform/ui/toolkit.h"

namespace plat {

void showErrorReport(const std::string& text) {
  std::fprintf(stderr, "Program Error\n%s\n", text.c_str());
  ui::MSGSTOP(text, std::string("Program Error"), {false, true});
}

}  // namespace plat
