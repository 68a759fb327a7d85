/*
 * Converts UTF-8 to single-byte Windows-1250: ASCII passes through, and only the two-byte
 * sequences listed in the letter table are mapped; any other input throws std::invalid_argument.
 */
#include "dorvest/core/cp1250.h"

#include <stdexcept>

namespace dorvest {

std::string cp1250(std::string_view utf8) {
  struct Letter { char32_t code; unsigned char byte; };
  static const Letter kLetters[] = {
      {U'Č', 0xC8}, {U'č', 0xE8}, {U'Ć', 0xC6}, {U'ć', 0xE6}, {U'Đ', 0xD0},
      {U'đ', 0xF0}, {U'Š', 0x8A}, {U'š', 0x9A}, {U'Ž', 0x8E}, {U'ž', 0x9E},
  };
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) { out += static_cast<char>(c); ++i; continue; }
    // Three- and four-byte sequences, and a lead byte with nothing after it, are rejected here,
    // before the table lookup.
    if ((c & 0xE0) != 0xC0 || i + 1 >= utf8.size()) throw std::invalid_argument("cp1250: unsupported text");
    char32_t code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
    bool found = false;
    for (const Letter& l : kLetters) {
      if (l.code == code) { out += static_cast<char>(l.byte); found = true; break; }
    }
    if (!found) throw std::invalid_argument("cp1250: unsupported letter");
    i += 2;
  }
  return out;
}

}  // namespace dorvest
