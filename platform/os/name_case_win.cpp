/*
 * Case folding for file names on Windows: the ANSI-code-page name is widened to UTF-16 and
 * upper-cased by the system's case table, so names compare as the file system compares them.
 */
#include <windows.h>

#include "platform/os/name_match.h"

namespace plat {

std::u16string foldFileNameCase(std::string_view name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), units);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace plat
