// Time stamps of the run's steps for the migration benchmark (bench/migrate).
//
// Off unless the environment variable VENKOR_PHASE_TIMES names a file when the
// first mark is made; a run without it opens nothing and writes nothing. When
// it is set, the file is created at the first mark and each mark goes into
// its stream buffer (64 KiB, so the run's own steps see no write of it); the
// buffer is written when the process ends, by the flush of every stream that
// comes before the process ends on either of its ways out.
//
// File layout, one line per mark in the order they were made:
//   <seconds>\t<peak working set>\t<text>\n
// seconds: the performance counter in seconds with 7 decimals (one clock for
// every mark; only differences mean anything); peak working set: the
// process's peak working set in bytes up to that mark; text: the mark's bytes
// as given (log lines in the log's code page), any CR or LF made a blank.
#pragma once

#include <string>

namespace dorvest {

// Marks the moment `text` happens: each log line, the search's start and end,
// each backup copy's end.
void phaseMark(const std::string& text);

}  // namespace dorvest
