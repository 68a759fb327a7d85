// The fault hook: a way for tests to stop the process right after any one
// operation that changes the disk, as a kill or a power cut would, and to
// learn how many such operations a whole run makes.
//
// Every operation of this layer that changes the disk calls
// countFileOperation() right after its system call has returned, on the
// thread that made it, whether it succeeded or not (a write that failed
// part-way may still have changed the file). A stop ends the process there,
// from that thread. Nothing behaves differently because a stop is set: the
// stopped run is the one that ships. Where background threads make some of
// the operations, their order, and so the operation a given N stops after,
// may differ from one run to the next; their number does not. The counted
// operations, with the names the trace gives them:
//   create    File::create (also the temporary of FILECOPY)
//   write     File::writeAt (also one block of FILECOPY)
//   settime   File::setLastWriteTime (FILECOPY giving the copy the source's time)
//   truncate  File::truncate
//   flush     File::flush (also FILECOPY's flush of its copy)
//   rename    FRENAME
//   replace   replaceFile (the path given is the target)
//   erase     FERASE, the removal of a temporary
//   makedir   MAKEDIR
// Opening, reading, closing and listing are never counted, nor are early
// flushes (write_behind.h): they change nothing a crash could see.
//
// The hook reads two environment variables, once, at the first counted
// operation:
//   VENKOR_STOP_AFTER=N   (N >= 1) right after the Nth counted operation the
//                         process ends at once with exit code 86: no handler,
//                         no destructor, no buffer flushed (TerminateProcess /
//                         _exit). Anything else (unset, 0, not a number): no stop.
//   VENKOR_OP_TRACE=file  appends "N<TAB>operation<TAB>path<LF>" to the file
//                         for every counted operation, one unbuffered write
//                         each, so the line of the last operation is there
//                         even when the process is stopped right after it.
// Without either variable the hook only counts.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The exit code of a process the hook stopped.
inline constexpr int kFaultStopExitCode = 86;

void countFileOperation(const char* operation, const std::string& path);

// The counted operations so far in this process.
std::uint64_t countedFileOperations();

// VENKOR_STOP_AFTER's text as the hook reads it: N >= 1, or 0 for "no stop"
// (unset, empty, zero, a sign, anything but decimal digits, too large).
std::uint64_t parseStopAfter(const char* text);

}  // namespace plat
