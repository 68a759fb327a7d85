// Inside the headless toolkit (native builds): the record of every place where
// the real toolkit would wait for the operator or show a box, shared by
// toolkit_posix.cpp and boxes_posix.cpp. Nothing outside platform/ui includes it.
#pragma once

#include <string>

namespace plat::ui::detail {

// Appends one line to the box log named by VENKOR_HEADLESS_BOX_LOG, when set
// (layout in toolkit.h): what, the wait ("operator" or milliseconds), the
// answer given, the title and the text.
void recordHeadless(const std::string& what, const std::string& wait, const std::string& answer,
                    const std::string& title, const std::string& text);

}  // namespace plat::ui::detail
