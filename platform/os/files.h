// File services in the runtime's names, over the system's ANSI calls: paths
// are byte strings in the process code page (1250 on the tool's machines),
// handed to the system unchanged.
//
// Each reports failure by its result, never by raising; FERROR() then holds
// the system error code of the last call of this header that failed (0 after
// one that succeeded). Every call that changes the disk is a counted
// operation of the fault hook (fault_hook.h).
//
// The POSIX twin (files_posix.cpp, for the native runs and tests) keeps the
// Windows behaviour where the system differs, with errno codes for FERROR():
//   - there are no attributes: a file is hidden when its name begins with
//     '.', nothing is a system file, and a file is read-only when its owner
//     may not write it (no S_IWUSR);
//   - a file that a handle of file.h holds open cannot be renamed, replaced
//     or erased (seen by that handle's advisory lock, as a sharing violation),
//     nor can a read-only file be erased or replaced;
//   - paths are the tool's Windows paths, mapped for the system as
//     native_path.h says (backslashes, drive Z:, letter case ignored).
//
// Inside namespace plat the name FILE is this function: write ::FILE for the
// C library's stream type there.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// True when an ordinary file exists at path: read-only and archive files
// count; folders, hidden files and system files never match, so a hidden
// table counts as missing. The path names one file: wildcards are not
// expanded (a mask gives false).
bool FILE(const std::string& path);

// Renames (or moves within a volume) oldPath to newPath. Never replaces: an
// existing newPath makes it fail and stays untouched. 0 done, -1 failed.
int FRENAME(const std::string& oldPath, const std::string& newPath);

// Deletes one file. 0 done, -1 failed (missing, read-only, in use, a folder).
int FERASE(const std::string& path);

// Makes one folder. 0 done; otherwise the system error code (the folder
// exists already, its parent is missing, no right to write there).
int MAKEDIR(const std::string& path);

// Copies a file the way the backup needs it, so that the target holds either
// its old content or the whole copy, whatever stops the process:
//   1. opens the source for reading (others may read it meanwhile, nobody may
//      write it, so the copy is never a mix of two versions);
//   2. creates the target's temporary, temporaryPathFor(target) (atomic_file.h),
//      emptying one an earlier run left;
//   3. copies in blocks of 1 MiB (a block per read and write call);
//   4. gives the temporary the source's last-write date and time, flushes it
//      to the disk and closes it;
//   5. moves it over the target in one step (replaceFile), then closes the source.
// Returns the bytes copied. Any failure (the source cannot be opened, the
// target is read-only, a read fails, a block is written short, the time, the
// flush or the move fails) removes the temporary, leaves the target as it was
// (or missing) and returns 0, with FERROR() telling why. An empty source also
// gives 0, with FERROR() 0: the target then exists, empty, with the source's
// time stamp.
std::uint64_t FILECOPY(const std::string& source, const std::string& target);

// FILECOPY in two steps, for a copy made on another thread while the caller
// goes on (file_copy_ahead.h). copyToTemporary makes steps 1 to 4 and keeps
// the source open; it sets no FERROR() and may run on any thread. `stop`,
// when given and set, ends the copy between two blocks as a failure
// (ERROR_OPERATION_ABORTED / ECANCELED). completeCopy makes step 5, or the
// failure's clean-up, and returns what FILECOPY returns, with FERROR() as
// FILECOPY leaves it. A PendingCopy dropped without completeCopy removes its
// temporary: the target stays as it was.
struct PendingCopy;
struct PendingCopyDeleter {
  void operator()(PendingCopy* copy) const;
};
using PendingCopyPtr = std::unique_ptr<PendingCopy, PendingCopyDeleter>;
PendingCopyPtr copyToTemporary(const std::string& source, const std::string& target, const std::atomic<bool>* stop);
std::uint64_t completeCopy(PendingCopyPtr copy);

// The system error code of the last failed call of this header; 0 after a success.
std::uint32_t FERROR();

}  // namespace plat
