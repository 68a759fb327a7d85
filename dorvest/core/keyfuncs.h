// The functions that the business software's stored key expressions call by
// name: YU_INDEX, AL_INDEX, C2C and C2W. The tool itself calls only
// registerKeyFunctions(); the index rebuild reaches the four through the table
// engine's function registry when it evaluates a stored expression.
//
// The ten Croatian letters in the encodings these functions deal with (hex):
//   letter  7-bit  cp852  cp1250        letter  7-bit  cp852  cp1250
//   C caron   5E    AC     C8           c caron   7E    9F     E8
//   C acute   5D    8F     C6           c acute   7D    86     E6
//   D stroke  5C    D1     D0           d stroke  7C    D0     F0
//   S caron   5B    E6     8A           s caron   7B    E7     9A
//   Z caron   40    A6     8E           z caron   60    A7     9E
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/base/value.h"

namespace dorvest {

// Key byte of the 7-bit input bytes 0x40 + k and 0x60 + k: 0x40 plus the
// letter's place in A B C Č Ć D Đ E F G H I J K L M N O P Q R S Š T U V W X Y Z Ž.
extern const std::array<std::uint8_t, 31> AL_TABLE;

// Croatian-order key of a 7-bit text, case ignored. Length n = bytes mod 151
// (wraps, not capped); bytes 0x40..0x5E and 0x60..0x7E map through AL_TABLE,
// all others pass; the key ends before the first zero byte. A value that is
// not a text (or none) gives "".
std::string AL_INDEX(const plat::Value& text);

// AL_INDEX first when the module's code-page choice is exactly "437"; then
// upper-cased under the process code page in force.
std::string YU_INDEX(const plat::Value& text);

// The Croatian letters, code page 852 and 7-bit forms alike, made plain Latin
// letters; length unchanged.
std::string C2C(const std::string& text);

// The 7-bit Croatian letters to Windows-1250; length unchanged.
std::string C2W(const std::string& text);

// Registers the four names with the table engine's function registry.
void registerKeyFunctions();

}  // namespace dorvest
