/*
 * Converts text between UTF-16 and the tool's Windows-1250 code page, escapes bytes for printing,
 * and provides the ASCII-only case folding and number parsing that the commands use to match texts
 * and read arguments. Both conversions work in bytes and characters of that one code page, so
 * strings compared with these helpers are all Windows-1250.
 */
#include "text.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace windriver {

static constexpr UINT kCp1250 = 1250;

// Calls WideCharToMultiByte twice: the first call, with no buffer, returns the byte count, and the
// second fills a string of exactly that size. Empty input returns early because a zero-length call
// would report failure.
std::string toCp1250(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(kCp1250, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kCp1250, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// Uses the same two-call sizing as toCp1250, in the opposite direction.
std::wstring fromCp1250(const std::string& bytes) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(kCp1250, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kCp1250, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

std::string quoted(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c <= 0x7E && c != '"') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  out += '"';
  return out;
}

// Only A to Z are folded, so two non-ASCII letters that differ only in case still differ after
// this.
std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool containsNoCase(const std::string& text, const std::string& part) {
  return lowerAscii(text).find(lowerAscii(part)) != std::string::npos;
}

// Base 0 accepts decimal, 0x hex and leading-zero octal: "46" and "0x2e" both give 46, and "010"
// gives 8. Any trailing character, such as "46ms", fails.
bool parseNumber(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 0);
  return end && *end == '\0';
}

}  // namespace windriver
