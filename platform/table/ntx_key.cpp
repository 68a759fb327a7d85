/*
 * Turns a key expression's value into fixed-size NTX key bytes. ntxKeyFormatOf takes the type and
 * size from one value and rejects sizes outside 1 to kNtxMaxKeySize. ntxEncodeKey then writes each
 * later value into exactly that many bytes, raising TypeMismatch when its type differs from the
 * format's, and uses ntxNumericKey for numbers.
 */
#include "platform/table/ntx_key.h"

#include <algorithm>
#include <cstring>

#include "platform/base/error.h"
#include "platform/table/functions_builtin.h"
#include "platform/table/ntx_format.h"
#include "platform/table/numfmt.h"

namespace plat {

namespace {

const char* typeName(NtxKeyType t) {
  switch (t) {
    case NtxKeyType::Character:
      return "character";
    case NtxKeyType::Numeric:
      return "numeric";
    case NtxKeyType::Date:
      return "date";
    case NtxKeyType::Logical:
      return "logical";
  }
  return "?";
}

std::string where(const std::string& expression) { return " (key expression \"" + expression + "\")"; }

}  // namespace

NtxKeyFormat ntxKeyFormatOf(const Value& v, const std::string& file, const std::string& expression) {
  NtxKeyFormat f;
  switch (v.type()) {
    case Value::Type::Character:
      f.type = NtxKeyType::Character;
      f.size = static_cast<int>(v.chr().size());
      break;
    case Value::Type::Numeric: {
      f.type = NtxKeyType::Numeric;
      const Number& n = v.number();
      // A number with a width keeps its width. One without a width takes the length of STR's
      // default text, with its decimals clamped to 0 to 99 first.
      if (n.width > 0) {
        f.size = n.width;
        f.decimals = std::max(0, n.decimals);
      } else {
        f.decimals = std::clamp(n.decimals, 0, 99);
        f.size = static_cast<int>(fn::strDefault(n).size());
      }
      // Decimals that would not leave room for an integer part are dropped, e.g. a width of 2 with
      // 2 decimals becomes size 2, decimals 0.
      if (f.decimals >= f.size) f.decimals = 0;
      break;
    }
    case Value::Type::Date:
      f.type = NtxKeyType::Date;
      f.size = 8;
      break;
    case Value::Type::Logical:
      f.type = NtxKeyType::Logical;
      f.size = 1;
      break;
    default:
      raise(ErrorKind::TypeMismatch,
            std::string("a value of type ") + v.typeLetter() + " cannot be a key" + where(expression),
            "make index key", file);
  }
  if (f.size < 1 || f.size > kNtxMaxKeySize)
    raise(ErrorKind::Unsupported,
          "key of " + std::to_string(f.size) + " bytes; keys must be 1 to " + std::to_string(kNtxMaxKeySize) +
              " bytes" + where(expression),
          "make index key", file);
  return f;
}

std::string ntxNumericKey(double value, int size, int decimals) {
  std::string t = strNumber(value, size, decimals);
  // The text is forced to exactly size bytes, blank-padded or cut, so ntxEncodeKey's copy of size
  // bytes never reads past it.
  t.resize(static_cast<std::size_t>(size), ' ');
  bool negative = zeroFillSign(t);
  if (negative)
    for (char& c : t)
      if (c >= '0' && c <= '9') c = static_cast<char>(0x2C - (c - '0'));
  return t;
}

void ntxEncodeKey(const Value& v, const NtxKeyFormat& f, std::uint8_t* out, const std::string& file,
                  const std::string& expression) {
  auto wrong = [&] {
    raise(ErrorKind::TypeMismatch,
          std::string("key value of type ") + v.typeLetter() + " in a " + typeName(f.type) + " index" +
              where(expression),
          "make index key", file);
  };
  std::size_t size = static_cast<std::size_t>(f.size);
  switch (f.type) {
    case NtxKeyType::Character: {
      if (!v.isChr()) wrong();
      const std::string& s = v.chr();
      // Longer strings are cut to the format size and shorter ones blank-padded, so every key has
      // the same length.
      std::size_t n = std::min(size, s.size());
      std::memcpy(out, s.data(), n);
      std::memset(out + n, ' ', size - n);
      return;
    }
    case NtxKeyType::Numeric: {
      if (!v.isNum()) wrong();
      std::string t = ntxNumericKey(v.num(), f.size, f.decimals);
      std::memcpy(out, t.data(), size);
      return;
    }
    case NtxKeyType::Date: {
      if (!v.isDate()) wrong();
      // Exactly 8 bytes of the DTOS text are copied, matching the size 8 that ntxKeyFormatOf gives
      // dates.
      std::memcpy(out, v.date().dtos().data(), 8);
      return;
    }
    case NtxKeyType::Logical:
      if (!v.isLogical()) wrong();
      out[0] = v.logical() ? 'T' : 'F';
      return;
  }
}

}  // namespace plat
