/*
 * Implements the key functions that stored index expressions call by name, and registers them with
 * the table engine. AL_INDEX maps 7-bit text through AL_TABLE into a key in Croatian letter order.
 * YU_INDEX applies either that mapping plus upper-casing or upper-casing alone, depending on the
 * module state's code-page choice. C2C and C2W rewrite the Croatian letters byte for byte through
 * pair tables. yuIndexKey writes YU_INDEX keys straight from a field's bytes and has to agree with
 * YU_INDEX. Both read moduleState().codePageChoice on every call.
 */
#include "dorvest/core/keyfuncs.h"

#include "dorvest/core/module_state.h"
#include "platform/base/error.h"
#include "platform/table/codepage.h"
#include "platform/table/functions.h"

namespace dorvest {

// Indexed by byte - 0x40 or byte - 0x60, so both offsets run 0..30 and the two cases of a letter
// share one entry.
const std::array<std::uint8_t, 31> AL_TABLE = {
    0x5E, 0x40, 0x41, 0x42, 0x45, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51,
    0x52, 0x53, 0x54, 0x55, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x56, 0x46, 0x44, 0x43,
};

namespace {

using Pair = std::pair<unsigned char, char>;

// Each pair is a full pass over the text. In both shown tables no output byte is another pair's
// input byte, so the order of the pairs does not change the result.
std::string replaced(std::string text, const Pair* pairs, std::size_t count) {
  for (std::size_t p = 0; p < count; ++p)
    for (char& c : text)
      if (static_cast<unsigned char>(c) == pairs[p].first) c = pairs[p].second;
  return text;
}

// Returns a reference into args[0], valid only as long as the argument span's values live.
const std::string& textArgument(std::span<const plat::Value> args, const char* function) {
  if (args.empty() || !args[0].isChr())
    plat::raise(plat::ErrorKind::TypeMismatch, std::string("argument 1 of ") + function + " must be a text",
                function);
  return args[0].chr();
}

}  // namespace

std::string AL_INDEX(const plat::Value& text) {
  if (!text.isChr()) return "";
  const std::string& s = text.chr();
  // The length wraps rather than being capped: 200 bytes give a 49-byte key, and exactly 151 bytes
  // give "".
  std::size_t n = s.size() % 151;
  std::string key;
  key.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b >= 0x40 && b <= 0x5E)
      b = AL_TABLE[b - 0x40];
    else if (b >= 0x60 && b <= 0x7E)
      b = AL_TABLE[b - 0x60];
    // A zero byte ends the key, and everything after it is dropped: "ABCD\0EFG" keeps four key
    // bytes.
    if (b == 0) break;
    key += static_cast<char>(b);
  }
  return key;
}

std::string YU_INDEX(const plat::Value& text) {
  // The choice must equal "437" exactly ("437 " takes the other branch). In this branch a value
  // that is not a text gives "" through AL_INDEX instead of raising.
  if (moduleState().codePageChoice == "437") return plat::UPPER(AL_INDEX(text));
  if (!text.isChr())
    plat::raise(plat::ErrorKind::TypeMismatch, "argument 1 of YU_INDEX must be a text", "YU_INDEX");
  return plat::UPPER(text.chr());
}

namespace {

// YU_INDEX of a whole character field written into a key (functions.h).
bool yuIndexKey(const std::uint8_t* text, std::size_t length, std::uint8_t* out) {
  // Mirrors YU_INDEX over the field's own bytes. A false return means no usable key was written
  // here.
  if (moduleState().codePageChoice == "437") {
    // AL_INDEX keeps the text's length only below 151 bytes and without a zero byte.
    if (length >= 151) return false;
    for (std::size_t i = 0; i < length; ++i) {
      std::uint8_t b = text[i];
      if (b >= 0x40 && b <= 0x5E)
        b = AL_TABLE[b - 0x40];
      else if (b >= 0x60 && b <= 0x7E)
        b = AL_TABLE[b - 0x60];
      // When this returns false, out may already hold the mapped bytes before the zero.
      if (b == 0) return false;
      out[i] = b;
    }
    // Upper-cases the mapped bytes in place under the process code page, as YU_INDEX applies UPPER
    // to AL_INDEX.
    plat::upperInto(plat::processCodePage(), out, length, out);
    return true;
  }
  // Under any other choice the field bytes are upper-cased straight into out, matching UPPER of
  // the text.
  plat::upperInto(plat::processCodePage(), text, length, out);
  return true;
}

}  // namespace

std::string C2C(const std::string& text) {
  static const Pair kPairs[] = {
      {0x9F, 'c'}, {0xAC, 'C'}, {0xA6, 'Z'}, {0xA7, 'z'}, {0x8F, 'C'},
      {0x86, 'c'}, {0xE6, 'S'}, {0xE7, 's'}, {0xD1, 'D'}, {0xD0, 'd'},  // code page 852
      {0x7E, 'c'}, {0x5E, 'C'}, {0x40, 'Z'}, {0x60, 'z'}, {0x5D, 'C'},
      {0x7D, 'c'}, {0x5B, 'S'}, {0x7B, 's'}, {0x5C, 'D'}, {0x7C, 'd'},  // 7-bit
  };
  return replaced(text, kPairs, std::size(kPairs));
}

std::string C2W(const std::string& text) {
  static const Pair kPairs[] = {
      {0x7E, '\xE8'}, {0x5E, '\xC8'}, {0x40, '\x8E'}, {0x60, '\x9E'}, {0x5D, '\xC6'},
      {0x7D, '\xE6'}, {0x5B, '\x8A'}, {0x7B, '\x9A'}, {0x5C, '\xD0'}, {0x7C, '\xF0'},
  };
  return replaced(text, kPairs, std::size(kPairs));
}

void registerKeyFunctions() {
  using Args = std::span<const plat::Value>;
  // YU_INDEX is registered with 1 and 1, like C2C and C2W. AL_INDEX gets 0 and 1, and its lambda
  // passes an empty Value when no argument came, which AL_INDEX turns into "".
  plat::registerFunction("YU_INDEX", 1, 1,
                         [](Args a, plat::CallContext&) { return plat::Value::chr(YU_INDEX(a[0])); });
  // Gives the engine yuIndexKey for YU_INDEX keys taken from a field's bytes. Its output must stay
  // byte-equal to the key of YU_INDEX's evaluated value.
  plat::setTextKeyWriter("YU_INDEX", yuIndexKey);
  plat::registerFunction("AL_INDEX", 0, 1, [](Args a, plat::CallContext&) {
    return plat::Value::chr(AL_INDEX(a.empty() ? plat::Value() : a[0]));
  });
  plat::registerFunction(
      "C2C", 1, 1, [](Args a, plat::CallContext&) { return plat::Value::chr(C2C(textArgument(a, "C2C"))); });
  plat::registerFunction(
      "C2W", 1, 1, [](Args a, plat::CallContext&) { return plat::Value::chr(C2W(textArgument(a, "C2W"))); });
}

}  // namespace dorvest
