// Files that hold their old content or their complete new content, never a
// part, whatever stops the process: the new content is written under a
// temporary name in the same folder, flushed to the disk, and moved over the
// old file in one step.
//
// Temporary names: the file name with kTemporaryPrefix in front, in the same
// folder, so that the move never crosses a volume and a memo name derived
// from a table name stays beside it:
//   D:\DATA\KD.DBF  ->  D:\DATA\~TMP~KD.DBF
//   KD_PB.ntx       ->  ~TMP~KD_PB.ntx
//   C:KD.DBF        ->  C:~TMP~KD.DBF
// The folder part ends at the last '\' or '/' (both are separators to
// Windows, and to the POSIX twin, which maps the tool's paths as
// native_path.h says), or after a drive's colon. A later run removes the temporaries an earlier one left
// (removeTemporaryFiles), which is why a temporary name never names anything else.
//
// Paths are byte strings in the process code page, handed to the system as
// they are. Every failure raises an OsError naming the file and the operation.
#pragma once

#include <string>
#include <string_view>

namespace plat {

inline constexpr char kTemporaryPrefix[] = "~TMP~";

// The temporary name of path: its folder + kTemporaryPrefix + its file name.
std::string temporaryPathFor(const std::string& path);

// True when the file name begins with kTemporaryPrefix, letter case ignored.
// A path is judged by its last part.
bool isTemporaryName(const std::string& fileName);

// Moves from over to in one step, replacing a file at to, and returns once
// the move is on the disk (Windows: MoveFileExA with MOVEFILE_REPLACE_EXISTING
// | MOVEFILE_WRITE_THROUGH; POSIX: rename(2), then fsync of the folder, done
// as well as the file system allows). Both must lie in one folder (or at least
// on one volume). Fails, changing nothing, when either file is open (the
// POSIX twin sees the handles of file.h by their locks) or to is read-only.
// The OsError names both files. A counted operation ("replace").
//
// The file at to keeps what it was marked as: a move takes the moved file's
// attributes along, so just before it the temporary is given those of the
// file it replaces.
//   Windows: hidden, system and not-content-indexed. Archive stays set, as
//     for any file whose content changed; read-only cannot come to this. A
//     move that fails gives the temporary back its own attributes, since the
//     system creates no file over a hidden or system one (a temporary left by
//     a stop in between is erased by removeTemporaryFiles, which does not
//     mind them). ReplaceFile would keep the attributes by itself, but it is
//     not one step: it can fail half-way with the replaced file gone and the
//     new content still under the temporary name.
//   POSIX: the access rights (mode bits), and the DOS attributes that Wine
//     and Samba keep in the extended attribute user.DOSATTRIB. The owner
//     stays the temporary's: only the superuser may give a file away.
// A to that does not exist yet gets the temporary's ordinary attributes.
void replaceFile(const std::string& from, const std::string& to);

// Writes bytes as the whole new content of path: into temporaryPathFor(path)
// (created exclusively, emptying a temporary an earlier run left), flushed,
// closed, then replaceFile onto path. On failure the temporary this call made
// is removed and path keeps its old content (or stays missing).
void writeFileAtomically(const std::string& path, std::string_view bytes);

// Erases the files (not folders) of folder whose names begin with
// kTemporaryPrefix, letter case ignored. Returns how many it erased; one
// that cannot be erased (in use, read-only) stays and is not counted. A
// missing folder gives 0. "" is the current folder.
int removeTemporaryFiles(const std::string& folder);

}  // namespace plat
