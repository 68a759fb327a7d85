// The two system calls of the fault hook (fault_hook.h), one pair per system:
// fault_hook_win.cpp and fault_hook_posix.cpp.
#pragma once

#include <string>

namespace plat::fault_hook_system {

// Writes the bytes to the end of the trace file in one unbuffered write,
// opening it (created when missing, shared with readers and other writers) at
// the first call. A trace that cannot be written is silently skipped: the
// hook must not change what the process does.
void appendToTrace(const std::string& tracePath, const std::string& bytes);

// Ends the process at once with the given exit code: nothing more of it runs.
[[noreturn]] void endProcessNow(int exitCode);

}  // namespace plat::fault_hook_system
