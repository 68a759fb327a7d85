// The process-wide error handler: where a RuntimeError goes once it reaches an
// entry point or a window-procedure thunk.
//
// The default handler (before the tool installs DEFERROR) prints the error to
// stderr and ends the process with exit code 1. Handlers are expected not to
// return; if one does, the process ends with exit code 1 all the same.
#pragma once

#include <functional>
#include <utility>

#include "platform/base/error.h"

namespace plat {

using ErrorHandler = std::function<void(const RuntimeError&)>;

// Installs a handler and returns the previous one.
ErrorHandler setErrorHandler(ErrorHandler handler);

[[noreturn]] void handleError(const RuntimeError& error);

// Runs fn; a RuntimeError (or any std::exception, wrapped) goes to the handler.
// Every Win32 callback of the tool runs its work through this, so no C++
// exception ever unwinds through a system frame.
template <class F>
void guarded(F&& fn) {
  try {
    std::forward<F>(fn)();
  } catch (const RuntimeError& e) {
    handleError(e);
  } catch (const std::exception& e) {
    handleError(RuntimeError(ErrorInfo{ErrorKind::IOError, e.what(), "internal", {}, 0}));
  }
}

}  // namespace plat
