// Field descriptor: what DBCREATE takes and DBSTRUCT gives.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct FieldDesc {
  std::string name;  // upper case, at most 10 characters
  char type = 'C';   // 'C', 'N', 'F', 'D', 'L' or 'M'
  int len = 0;
  int dec = 0;
  friend bool operator==(const FieldDesc&, const FieldDesc&) = default;
};

using Layout = std::vector<FieldDesc>;

}  // namespace plat
