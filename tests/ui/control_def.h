// A control definition in one call, for the toolkit's tests (the Win32 and
// the headless toolkit alike).
#pragma once

#include "platform/ui/toolkit.h"

namespace testui {

inline plat::ui::ControlDef control(plat::ui::ControlKind kind, const char* name, int x, int y, int w, int h,
                                    const char* caption = "") {
  plat::ui::ControlDef c;
  c.kind = kind;
  c.name = name;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.caption = caption;
  return c;
}

}  // namespace testui
