#include "platform/os/name_match.h"

namespace plat {

bool fileNameMatches(std::string_view mask, std::string_view name) {
  const std::u16string m = foldFileNameCase(mask), n = foldFileNameCase(name);
  // Greedy, with one way back to the last "*": linear for the masks in use.
  std::size_t p = 0, i = 0, starP = std::u16string::npos, starI = 0;
  while (i < n.size()) {
    if (p < m.size() && m[p] == u'*') {
      starP = p++;
      starI = i;
    } else if (p < m.size() && (m[p] == u'?' || m[p] == n[i])) {
      ++p;
      ++i;
    } else if (starP != std::u16string::npos) {
      p = starP + 1;
      i = ++starI;
    } else {
      return false;
    }
  }
  while (p < m.size() && m[p] == u'*') ++p;
  return p == m.size();
}

bool sameFileName(std::string_view a, std::string_view b) {
  return foldFileNameCase(a) == foldFileNameCase(b);
}

}  // namespace plat
