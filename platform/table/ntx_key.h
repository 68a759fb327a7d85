// Key bytes of an NTX index from the value of its key expression.
//
// The header does not record the key type: it is the type of the expression's
// value, found by evaluating the expression once. That first value also fixes
// the key size, and every later key is made exactly that long:
//   character  its length; later values blank-padded or cut
//   numeric    the value's width and decimals (a field's own, else STR's
//              default width), encoded so that byte order is numeric order:
//              t = STR(v, size, dec); leading blanks -> '0'; for a negative
//              value the '-' -> '0' and every digit d -> 0x2C - d ('.' kept)
//   date       8 bytes YYYYMMDD (DTOS), 8 blanks for the empty date
//   logical    1 byte 'T' / 'F'
// Character keys sort by the table's code page; the others by bytes, which the
// encodings above make the value order.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/value.h"

namespace plat {

enum class NtxKeyType { Character, Numeric, Date, Logical };

struct NtxKeyFormat {
  NtxKeyType type = NtxKeyType::Character;
  int size = 0;
  int decimals = 0;
};

// The format the first value gives. Raises TypeMismatch for a value that cannot
// be a key (nil, array) and Unsupported for a character key of length 0 or
// beyond kNtxMaxKeySize; `context` (index file and expression) goes into the message.
NtxKeyFormat ntxKeyFormatOf(const Value& first, const std::string& file, const std::string& expression);

// Writes format.size key bytes for `v` to `out`. A value of another type than
// the format's is a TypeMismatch naming the file and the expression.
void ntxEncodeKey(const Value& v, const NtxKeyFormat& format, std::uint8_t* out, const std::string& file,
                  const std::string& expression);

// The numeric encoding alone (exposed for tests and tools).
std::string ntxNumericKey(double value, int size, int decimals);

}  // namespace plat
