// Code pages of the table engine: "EN", "HR852" and "HR437".
//
// A code page decides two things: which bytes UPPER() raises, and the order in
// which character values (and so index keys) compare. The process code page
// (SETCODEPAGE) is in force for UPPER() and for every table opened without a
// code page of its own; a table opened with one keeps it for its index keys.
// The engine never translates bytes between code pages.
//
// The exact upper-casing and the collation rules are documented in
// codepage.cpp beside the tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

enum class CodePage { EN, HR852, HR437 };

// "EN", "HR852", "HR437" (letter case ignored); InvalidArgument otherwise.
CodePage codePageFromName(std::string_view name);
const char* codePageName(CodePage cp);

// Selects the process code page; returns the previous one's name.
std::string SETCODEPAGE(std::string_view name);
CodePage processCodePage();

// Upper-casing under a code page / under the process code page.
std::string upperUnder(CodePage cp, std::string_view text);
// upperUnder into `out` (n bytes; may be `in` itself), without a string.
void upperInto(CodePage cp, const std::uint8_t* in, std::size_t n, std::uint8_t* out);
std::string UPPER(std::string_view text);
std::string LOWER(std::string_view text);  // UPPER's exact inverse, under the process page

// Sort weight of one byte: comparing two strings weight by weight (then by
// length) gives the code page's order. EN gives the byte itself.
std::uint16_t collationWeight(CodePage cp, std::uint8_t byte);

// <0, 0, >0 over the full length of both, shorter-is-less on a common prefix.
int compareUnder(CodePage cp, std::string_view a, std::string_view b);

}  // namespace plat
