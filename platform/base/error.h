// The one error value of the platform layer.
//
// Every failure that the runtime does not treat as soft (see NETERR in the
// table engine) is raised as a RuntimeError: the engine, the file services and
// the window toolkit throw it, and the tool's entry points and window-procedure
// thunks catch it and hand it to the installed error handler (DEFERROR by
// default, which records, closes all tables, shows "Program Error" and ends the
// process with a non-zero exit code). Native tests simply catch it.
//
// A RuntimeError never crosses a Win32 callback frame: every callback catches.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace plat {

enum class ErrorKind {
  IOError,           // the operating system refused a file operation
  Corruption,        // a file's bytes are not what its format allows
  Unsupported,       // a valid file of a form the engine does not handle
  InvalidArgument,   // a call with arguments that make no sense
  TypeMismatch,      // a value of the wrong type for a field or operator
  DataWidth,         // a number too wide for its field
  NoTable,           // a table operation on an empty work area
  Syntax,            // a key expression that does not compile
  UndefinedName,     // a name that is neither a field nor a known function
};

const char* errorKindName(ErrorKind kind);

struct ErrorInfo {
  ErrorKind kind = ErrorKind::IOError;
  std::string description;  // what went wrong, for the operator
  std::string operation;    // the operation that failed ("DBUSEAREA", "read header", ...)
  std::string file;         // the file concerned, empty when none
  std::uint32_t osCode = 0; // the system error code, 0 when none
};

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(ErrorInfo info);
  const ErrorInfo& info() const { return info_; }

 private:
  ErrorInfo info_;
};

[[noreturn]] void raise(ErrorKind kind, std::string description, std::string operation,
                        std::string file = {}, std::uint32_t osCode = 0);

// Corruption found at a byte offset of a file: "<what> at offset <n>".
[[noreturn]] void raiseCorrupt(const std::string& file, std::uint64_t offset,
                               const std::string& what, const std::string& operation);

}  // namespace plat
