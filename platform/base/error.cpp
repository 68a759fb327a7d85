/*
 * Builds the platform's RuntimeError and its message, and throws it. raise packs its arguments
 * into an ErrorInfo, and the RuntimeError constructor renders that info as the what() text through
 * summary. raiseCorrupt is raise with the Corruption kind and the byte offset appended to the
 * description.
 */
#include "platform/base/error.h"

namespace plat {

const char* errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::IOError: return "I/O error";
    case ErrorKind::Corruption: return "Corruption";
    case ErrorKind::Unsupported: return "Unsupported";
    case ErrorKind::InvalidArgument: return "Invalid argument";
    case ErrorKind::TypeMismatch: return "Type mismatch";
    case ErrorKind::DataWidth: return "Data width";
    case ErrorKind::NoTable: return "Work area not in use";
    case ErrorKind::Syntax: return "Syntax error";
    case ErrorKind::UndefinedName: return "Undefined name";
  }
  return "Error";
}

// Empty parts are left out, and so is a zero OS code: {Corruption, "bad header", "read header",
// "KD.DBF", 0} gives "Corruption: bad header (read header) [KD.DBF]".
static std::string summary(const ErrorInfo& info) {
  std::string s = errorKindName(info.kind);
  s += ": ";
  s += info.description;
  if (!info.operation.empty()) s += " (" + info.operation + ")";
  if (!info.file.empty()) s += " [" + info.file + "]";
  if (info.osCode != 0) s += " OS error " + std::to_string(info.osCode);
  return s;
}

RuntimeError::RuntimeError(ErrorInfo info) : std::runtime_error(summary(info)), info_(std::move(info)) {}

void raise(ErrorKind kind, std::string description, std::string operation, std::string file,
           std::uint32_t osCode) {
  throw RuntimeError(ErrorInfo{kind, std::move(description), std::move(operation), std::move(file), osCode});
}

void raiseCorrupt(const std::string& file, std::uint64_t offset, const std::string& what,
                  const std::string& operation) {
  raise(ErrorKind::Corruption, what + " at offset " + std::to_string(offset), operation, file);
}

}  // namespace plat
