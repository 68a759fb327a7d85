// Number formatting shared by field writes and STR(): right-aligned decimal
// text, rounded half away from zero on the decimal value (2.675 -> 2.68).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// STR(value, width, decimals): `width` characters; asterisks when the integer
// part and sign do not fit; fewer decimals shown (rounded) when only the
// decimals do not fit. Never "-0".
std::string strNumber(double value, int width, int decimals);

// The text an N/F field of (len, dec) stores, or nullopt when the value does not
// fit (the field write then raises DataWidth; decimals are never reduced).
std::optional<std::string> fieldNumberText(double value, int len, int dec);

// fieldNumberText into `out` (exactly `len` bytes); false, with `out`
// untouched, when the value does not fit. No allocation: the field write's path.
bool putFieldNumber(double value, int len, int dec, char* out);

// True when the `len` bytes of an N/F field with `dec` decimals are exactly
// what putFieldNumber(valNumber(bytes), len, dec) stores: right-aligned, no
// leading zero, a '-' only before a non-zero value, for dec > 0 the point and
// exactly dec digits, and at most 15 significant digits (so that the value
// reads back exactly). Such bytes can be carried into a field of the same
// length and decimals as they are.
bool canonicalFieldNumber(const std::uint8_t* p, int len, int dec);

// VAL(): leading blanks skipped, stops at the first byte that cannot continue
// a number. `decimals` receives the number of decimals written.
double valNumber(const std::string& text, int* decimals = nullptr);
double valNumber(const char* text, std::size_t length, int* decimals = nullptr);

// The zero fill that STRZERO() and numeric NTX keys share: each blank before
// the number becomes '0', and so does a minus sign before its digits. Returns
// whether the number was negative.
bool zeroFillSign(std::string& text);

}  // namespace plat
