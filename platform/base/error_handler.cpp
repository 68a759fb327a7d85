/*
 * Keeps one process-wide handler in a function-local static that both setErrorHandler and
 * handleError reach. handleError calls a copy of it and exits with code 1 if it returns or if none
 * is set.
 */
#include "platform/base/error_handler.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
void defaultHandler(const RuntimeError& e) {
  std::fprintf(stderr, "%s\n", e.what());
  std::fflush(stderr);
  std::exit(1);
}
ErrorHandler& current() {
  static ErrorHandler handler = defaultHandler;
  return handler;
}
}  // namespace

ErrorHandler setErrorHandler(ErrorHandler handler) {
  ErrorHandler old = std::move(current());
  current() = std::move(handler);
  return old;
}

void handleError(const RuntimeError& error) {
  ErrorHandler handler = current();
  if (handler) handler(error);
  std::exit(1);
}

}  // namespace plat
