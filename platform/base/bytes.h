// Byte coding helpers: little- and big-endian integers read and written byte by
// byte over spans, never by laying a struct over file bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plat {

using Bytes = std::span<const std::uint8_t>;
using MutableBytes = std::span<std::uint8_t>;

// The low byte is at `at`, the high byte at at+1, so {0x34, 0x12} reads as 0x1234; the caller
// keeps at+1 inside the span.
inline std::uint16_t getLe16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Each byte is widened to 32 bits before shifting, so a top byte of 0x80 or more shifts within an
// unsigned type.
inline std::uint32_t getLe32(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// The byte order is reversed: {0x12, 0x34, 0x56, 0x78} reads as 0x12345678.
inline std::uint32_t getBe32(Bytes b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}
inline std::uint16_t getBe16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
// The casts keep only the low 8 bits of each shifted value.
inline void putLe16(MutableBytes b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Byte i gets bits 8i to 8i+7, least significant first.
inline void putLe32(MutableBytes b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The shift 8*(3-i) puts the most significant byte at `at`.
inline void putBe32(MutableBytes b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}
// 0x1234 is stored as {0x12, 0x34}.
inline void putBe16(MutableBytes b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

}  // namespace plat
