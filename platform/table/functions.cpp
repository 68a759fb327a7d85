/*
 * Keeps one process-wide map from upper-case name to FunctionEntry. The map is filled with the
 * built-in groups the first time registry() runs. registerFunction, setTextKeyWriter and
 * findFunction all reach the map through registry(), so built-ins are always present before any
 * application name is checked against them. The fn helpers fetch and type-check evaluated
 * arguments for the built-ins and raise TypeMismatch naming the 1-based argument.
 */
#include "platform/table/functions.h"

#include <cmath>
#include <map>

#include "platform/base/error.h"
#include "platform/table/functions_builtin.h"

namespace plat {

namespace {

// Only ASCII a-z change; bytes of 0x80 and up pass through unchanged, so lookups ignore case only
// for ASCII letters.
std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// An empty text or a leading digit fails, and so does any byte other than a letter, digit or
// underscore: "2X" and "A-B" are rejected, "_A1" is accepted.
bool isIdentifier(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Built-ins are added on first use, so that the registry never depends on the
// order in which static objects of different files are constructed.
std::map<std::string, FunctionEntry, std::less<>>& registry() {
  static std::map<std::string, FunctionEntry, std::less<>> table = [] {
    std::map<std::string, FunctionEntry, std::less<>> t;
    // fn::Add is a plain function pointer, so the lambda below cannot capture t. This static
    // pointer hands it the map under construction and is cleared once the groups are added.
    static std::map<std::string, FunctionEntry, std::less<>>* building;
    building = &t;
    fn::Add add = [](const char* name, int minArgs, int maxArgs, KeyFunction f) {
      (*building)[name] = FunctionEntry{name, minArgs, maxArgs, std::move(f), true, {}};
    };
    fn::addTextFunctions(add);
    fn::addNumberFunctions(add);
    fn::addDateFunctions(add);
    fn::addRecordFunctions(add);
    building = nullptr;
    return t;
  }();
  return table;
}

}  // namespace

void registerFunction(std::string_view name, int minArgs, int maxArgs, KeyFunction fn) {
  std::string key = upperAscii(name);
  // The check runs on the upper-cased name, so "iif" is refused as well.
  if (!isIdentifier(key) || key == "IIF" || key == "IF")
    raise(ErrorKind::InvalidArgument, "not a name a key expression can call: " + key, "registerFunction");
  if (minArgs < 0 || maxArgs < minArgs || !fn)
    raise(ErrorKind::InvalidArgument, "bad argument counts or no function for " + key, "registerFunction");
  auto& table = registry();
  auto it = table.find(key);
  if (it != table.end() && it->second.builtIn)
    raise(ErrorKind::InvalidArgument, "a built-in function has the name " + key, "registerFunction");
  // Replacing an application entry also empties its keyOfText, so a key writer must be set again
  // after each registration.
  table[key] = FunctionEntry{key, minArgs, maxArgs, std::move(fn), false, {}};
}

void setTextKeyWriter(std::string_view name, TextKeyWriter writer) {
  auto& table = registry();
  auto it = table.find(upperAscii(name));
  // The function's allowed argument counts must include exactly one: (0,2) passes, (2,3) does not.
  if (it == table.end() || it->second.builtIn || it->second.minArgs > 1 || it->second.maxArgs < 1)
    raise(ErrorKind::InvalidArgument, "no application function of one argument named " + upperAscii(name),
          "setTextKeyWriter");
  it->second.keyOfText = std::move(writer);
}

const FunctionEntry* findFunction(std::string_view name) {
  auto& table = registry();
  auto it = table.find(upperAscii(name));
  // The pointer refers into the map node. Adding other names keeps it valid, while registering
  // this name again overwrites what it points to.
  return it == table.end() ? nullptr : &it->second;
}

void checkTextLength(std::size_t length, const char* operation) {
  if (length > kMaxTextBytes)
    raise(ErrorKind::InvalidArgument,
          "text result of " + std::to_string(length) + " bytes exceeds the limit of " +
              std::to_string(kMaxTextBytes),
          operation);
}

namespace fn {

bool present(std::span<const Value> args, std::size_t i) { return i < args.size() && !args[i].isNil(); }

void wrongArgument(const char* function, std::size_t i, const char* wanted) {
  raise(ErrorKind::TypeMismatch,
        std::string("argument ") + std::to_string(i + 1) + " of " + function + " must be " + wanted,
        function);
}

const std::string& text(std::span<const Value> args, std::size_t i, const char* function) {
  if (i >= args.size() || !args[i].isChr()) wrongArgument(function, i, "a text");
  return args[i].chr();
}

double number(std::span<const Value> args, std::size_t i, const char* function) {
  if (i >= args.size() || !args[i].isNum()) wrongArgument(function, i, "a number");
  return args[i].num();
}

long long count(std::span<const Value> args, std::size_t i, const char* function) {
  double v = number(args, i, function);
  // NaN becomes 0, values past the 32-bit range clamp to its ends, and the rest truncate toward
  // zero: 3.9 gives 3, -3.9 gives -3, and 1E10 gives 2147483647.
  if (std::isnan(v)) return 0;
  if (v > 2147483647.0) return 2147483647LL;
  if (v < -2147483648.0) return -2147483648LL;
  return static_cast<long long>(v);
}

Date date(std::span<const Value> args, std::size_t i, const char* function) {
  if (i >= args.size() || !args[i].isDate()) wrongArgument(function, i, "a date");
  return args[i].date();
}

}  // namespace fn

}  // namespace plat
