// The directory listing in the runtime's form: DIRECTORY(mask, attributes)
// gives one entry per name the system's file search finds for mask (a path
// whose last part may hold the wildcards * and ?, matched by the file
// system's rules: letter case ignored), in the order the system lists them;
// nothing is sorted.
//
// attributes is a string of letters, case ignored, saying which special kinds
// of entry to take besides ordinary files:
//   "H" hidden   "S" system   "D" folders   "V" volume label
// An entry is taken only when every one of its hidden, system, volume-label
// and folder attributes was asked for: a hidden folder needs "HD", a hidden
// system file "HS". Read-only and archive files are ordinary. With "D" the
// entries "." and ".." come too, where the system lists them (not in a drive
// root). The system's file search never reports a volume label, so "V" adds
// no entry of its own.
//
// A mask that matches nothing, a folder that is missing or cannot be read:
// an empty list.
//
// The POSIX twin (directory_posix.cpp, for the native runs) matches the same
// way (letter case ignored in a..z, "*.*" takes every name, a trailing ".*"
// also takes a name without an extension) in the folder before the mask's
// last '\' or '/', a path of the tool mapped as native_path.h says. A name
// beginning with '.' is hidden, a file its owner may not write is read-only,
// every file has the archive bit, nothing is a system file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/value.h"

namespace plat {

// The system's attribute bits, as the file search gives them.
enum FileAttributeBits : std::uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct DirEntry {
  std::string name;        // as the file system spells it, without folder
  std::uint64_t size = 0;  // bytes; 0 for folders
  Date date;               // last write, local time
  std::string time;        // last write, local time, "hh:mm:ss"
  std::string attributes;  // letters of the entry's attributes in the order R H S V D A ("" for none)
  std::uint32_t bits = 0;  // the same as attribute bits

  bool isFolder() const { return (bits & kAttrDirectory) != 0; }
};

std::vector<DirEntry> DIRECTORY(const std::string& mask, const std::string& attributes = "");

// The filtering rule above, on attribute bits; asked is DIRECTORY's letters.
bool directoryTakes(std::uint32_t bits, const std::string& asked);
// "RHSVDA" order letters of the bits.
std::string attributeLetters(std::uint32_t bits);

}  // namespace plat
