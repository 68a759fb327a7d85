/*
 * Lists the files that match a mask with the Windows search (FindFirstFileA, then FindNextFileA
 * until it fails), keeps each record that directoryTakes accepts for the given attribute letters,
 * and turns it into a DirEntry with name, raw bits, letters, size and local last-write date and
 * time. The SearchOwner closes the search handle whichever way DIRECTORY returns.
 */
#include <windows.h>

#include <cstdio>

#include "platform/os/directory.h"

namespace plat {

namespace {

// Closes a search handle on every way out.
struct SearchOwner {
  HANDLE h;
  ~SearchOwner() {
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
  }
};

// The letters are made only from the six masked bits; any other bit is kept in bits alone. A
// folder keeps the default size, and date and time stay default when either time conversion fails.
DirEntry entryOf(const WIN32_FIND_DATAA& f) {
  DirEntry e;
  e.name = f.cFileName;
  e.bits = f.dwFileAttributes;
  e.attributes = attributeLetters(f.dwFileAttributes & (kAttrReadOnly | kAttrHidden | kAttrSystem |
                                                        kAttrVolume | kAttrDirectory | kAttrArchive));
  if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    e.size = (static_cast<std::uint64_t>(f.nFileSizeHigh) << 32) | f.nFileSizeLow;
  FILETIME local{};
  SYSTEMTIME st{};
  if (FileTimeToLocalFileTime(&f.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &st)) {
    e.date = Date::fromYmd(st.wYear, st.wMonth, st.wDay);
    char t[16];
    // Each field is below 100, so "%02u" gives exactly two digits and time is always 8 characters,
    // e.g. "09:05:03".
    std::snprintf(t, sizeof t, "%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
    e.time = t;
  }
  return e;
}

}  // namespace

std::vector<DirEntry> DIRECTORY(const std::string& mask, const std::string& attributes) {
  std::vector<DirEntry> out;
  WIN32_FIND_DATAA f;
  SearchOwner search{FindFirstFileA(mask.c_str(), &f)};
  // A mask that matches nothing, or names a missing folder, gives an empty list rather than an
  // error.
  if (search.h == INVALID_HANDLE_VALUE) return out;
  // The first record comes from FindFirstFileA, so it is tested before FindNextFileA is called.
  do {
    if (directoryTakes(f.dwFileAttributes, attributes)) out.push_back(entryOf(f));
  } while (FindNextFileA(search.h, &f));
  return out;
}

}  // namespace plat
