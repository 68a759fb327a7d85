// The system's half of space_release.h: how one old file is held across its
// plain call. A HeldFile is made by holdBefore(); after the plain call it is
// either kept (keepAfter, the call succeeded) or dropped (dropAfter, it
// failed, and the old file is where it was); a kept one is released later,
// which frees the space.
#pragma once

#include <cstdint>
#include <string>

namespace plat::space_release_system {

struct HeldFile {
  std::intptr_t handle = -1;  // a HANDLE, or a descriptor; -1 when none
  std::string secondName;     // Windows: the name made for it; empty when none
};

// False when the file cannot be held: the plain call then frees it itself.
bool holdBefore(const std::string& path, HeldFile& held);
// False when the file could not be kept after all: its space is freed now.
bool keepAfter(HeldFile& held);
void dropAfter(HeldFile& held);
void release(HeldFile& held);

}  // namespace plat::space_release_system
