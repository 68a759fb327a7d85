// The registry of functions a key expression may call.
//
// A stored key expression can call nothing but what is registered here: the
// engine's built-in functions (STR, SUBSTR, DTOS, ...) and the functions an
// application registers by name at start-up. There is no other way out of an
// expression: no macro expansion, no lookup of program symbols.
//
// Names are case-insensitive and unique. A built-in name cannot be taken by an
// application function; registering an application name again replaces it.
// IIF and IF are not in the registry: the compiler treats them as a form of
// their own because only the chosen branch is evaluated.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/value.h"
#include "platform/table/record_source.h"

namespace plat {

// What a function sees besides its arguments: the table whose record is being
// keyed (RECNO(), DELETED()).
struct CallContext {
  RecordSource& table;
};

// Arguments arrive evaluated; an argument left out inside the list ("F(a,,c)")
// or beyond the given ones up to maxArgs is not passed: args.size() is the
// count written, and an empty argument is a Nil value.
using KeyFunction = std::function<Value(std::span<const Value> args, CallContext& ctx)>;

// A function of one text argument whose result has the text's length may
// also write that result straight into a key: `length` bytes of `text` in,
// the same number out, exactly the bytes call() gives. False when it cannot
// for this text (call() is used then). What an index build uses for a key
// that is the function of one character field, without making a value per
// record.
using TextKeyWriter = std::function<bool(const std::uint8_t* text, std::size_t length, std::uint8_t* out)>;

struct FunctionEntry {
  std::string name;  // upper case
  int minArgs = 0;
  int maxArgs = 0;
  KeyFunction call;
  bool builtIn = false;
  TextKeyWriter keyOfText;  // empty for most
};

// Registers an application function. InvalidArgument when the name is not an
// identifier or is the name of a built-in function (or IIF/IF).
void registerFunction(std::string_view name, int minArgs, int maxArgs, KeyFunction fn);

// Gives the application function `name`, registered before, its key writer.
// Registering the function again drops it. InvalidArgument for another name.
void setTextKeyWriter(std::string_view name, TextKeyWriter writer);

// The function of that name (case ignored), or nullptr.
const FunctionEntry* findFunction(std::string_view name);

// Longest text any function or operator may produce; a longer result is an
// error, so that a stored expression cannot make the engine allocate without
// bound (REPLICATE("x", 1E9)).
inline constexpr std::size_t kMaxTextBytes = 65536;

// Raises InvalidArgument when `length` exceeds kMaxTextBytes.
void checkTextLength(std::size_t length, const char* operation);

}  // namespace plat
