// The discovery bound to the platform's directory listing.
#include "dorvest/run/index_discovery.h"

namespace dorvest {

IndexFiles discoverIndexFiles(const std::string& tablePath) {
  return discoverIndexFiles(tablePath, [](const std::string& mask, const std::string& attributes) {
    return plat::DIRECTORY(mask, attributes);
  });
}

}  // namespace dorvest
