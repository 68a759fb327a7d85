// Copying, filling and searching the short byte runs of field values (at most
// 255 bytes) and memo texts without a library call per run.
//
// The carry moves tens of fields per record; a call into the C library per
// field costs more than the few bytes it moves, above all where that library
// is Wine's msvcrt. The compiler is kept from turning these loops back into
// such calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__)
#define VENKOR_NO_LIBRARY_CALLS __attribute__((optimize("no-tree-loop-distribute-patterns")))
#else
#define VENKOR_NO_LIBRARY_CALLS
#endif

namespace plat {

VENKOR_NO_LIBRARY_CALLS inline void copyShort(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
  for (; n >= 8; n -= 8, in += 8, out += 8) {
    std::uint64_t w;
    std::memcpy(&w, in, 8);
    std::memcpy(out, &w, 8);
  }
  for (; n > 0; --n) *out++ = *in++;
}

VENKOR_NO_LIBRARY_CALLS inline void fillShort(std::uint8_t* out, std::uint8_t byte, std::size_t n) {
  const std::uint64_t w = 0x0101010101010101ull * byte;
  for (; n >= 8; n -= 8, out += 8) std::memcpy(out, &w, 8);
  for (; n > 0; --n) *out++ = byte;
}

// The first `byte` among the n bytes at p, or nullptr; eight bytes a step.
inline const std::uint8_t* findByte(const std::uint8_t* p, std::size_t n, std::uint8_t byte) {
  const std::uint64_t pattern = 0x0101010101010101ull * byte;
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    w ^= pattern;  // a zero byte where p holds `byte`
    if ((w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull) break;
  }
  for (; n > 0; --n, ++p)
    if (*p == byte) return p;
  return nullptr;
}

}  // namespace plat
