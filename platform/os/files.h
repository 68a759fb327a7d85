// File services in the runtime's names, over the system's ANSI calls: paths
// are byte strings in the process code page (1250 on the tool's machines),
// handed to the system unchanged.
//
// Each reports failure by its result, never by raising; FERROR() then holds
// the system error code of the last call of this header that failed (0 after
// one that succeeded).
//
// Inside namespace plat the name FILE is this function: write ::FILE for the
// C library's stream type there.
#pragma once

#include <cstdint>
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

// Copies a file the way the backup needs it:
//   1. opens the source for reading (others may read it meanwhile, nobody may
//      write it, so the copy is never a mix of two versions);
//   2. creates the target, emptying a file of that name;
//   3. copies in blocks of 1 MiB (a block per read and write call: smaller
//      blocks cost a system call per few hundred bytes of a table that may
//      hold gigabytes); a block written short stops the copy;
//   4. gives the target the source's last-write date and time, closes both.
// Returns the bytes written: 0 when the source cannot be opened (no target is
// made then), when the target cannot be created, and when the source is
// empty (the target then exists, empty, with the source's time stamp). After
// a short write the count written so far.
std::uint64_t FILECOPY(const std::string& source, const std::string& target);

// The system error code of the last failed call of this header; 0 after a success.
std::uint32_t FERROR();

}  // namespace plat
