// Old files whose space is given back later, on a thread of its own.
//
// Freeing the blocks of a large file can hold the system up for a while: a
// volume mounted to discard freed blocks waits for the disk at every free,
// and under Wine the free is made inside the server that every file call of
// the process goes through. The two calls below make their plain call
// (replaceFile, FERASE) while a handle of their own still holds the old
// content, so that no free happens inside it: the names are at once what the
// plain call leaves, only the space comes back later, when that handle is
// closed. startReleasingFiles() hands the handles held so far to a thread
// that closes them one after another; finishReleasingFiles() waits until
// every handle held is closed. Call both from one thread.
//
// Windows: before the plain call the old file takes a second name in its
// folder, the file name after kTemporaryPrefix and "OLD~" (atomic_file.h):
//   D:\DATA\KD.DBF  ->  D:\DATA\~TMP~OLD~KD.DBF
// After it, that name is opened for deletion on close and read once (under
// Wine the process's side of a handle holds the file only once it has been
// used, and the closing thread, not the server, then makes the free). The
// system removes a file opened so when the process ends, however it ends; a
// power cut can leave the name, which the next run removes with the other
// temporaries. POSIX: the old file is opened before the plain call, and the
// descriptor is the handle.
//
// Each call is exactly its plain call, and frees the space itself as that
// does, when the fault hook may stop the process (its counted operations and
// where a stop falls stay those of the plain call), when the old file is
// missing or read-only, when the volume gives no file a second name, or when
// no handle can be had. The second name is never a counted operation
// (fault_hook.h): it is only made while no stop is set.
#pragma once

#include <string>

namespace plat {

// replaceFile(from, to); the space of the file it replaces comes back later.
void replaceFileReleasingOld(const std::string& from, const std::string& to);

// FERASE(path), with its result and FERROR(); the space comes back later.
int eraseReleasingLater(const std::string& path);

// Starts closing, on a thread of its own, every handle held so far. Where no
// thread can be had, closes them itself.
void startReleasingFiles();

// Returns once every handle held is closed (starting the closing first).
void finishReleasingFiles();

}  // namespace plat
