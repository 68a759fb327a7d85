// Code-page tables: upper-casing and collation weights.
//
// Upper-casing (UPPER, upperUnder):
//   every page   a..z -> A..Z
//   "HR852"      also the five code page 852 small Croatian letters:
//                9F->AC (c caron), 86->8F (c acute), D0->D1 (d stroke),
//                E7->E6 (s caron), A7->A6 (z caron)
//   "HR437"      also the 7-bit Croatian small letters:
//                60->40, 7B->5B, 7C->5C, 7D->5D, 7E->5E
// No other byte changes: the engine never treats the rest of a code page
// (other accented letters of 852, box drawing, ...) as letters. LOWER is the
// exact inverse of the page's pairs.
//
// Collation ("EN"): plain byte order; the weight of a byte is the byte.
//
// Collation ("HR852", "HR437"): every byte gets its own weight (0..255), so the
// order is total and strict: two strings compare equal only when their bytes
// are equal, and comparing collationWeight sequences element by element (then
// the shorter first) is exactly compareUnder. The weights rank the bytes so:
//   1. the bytes below 0x41 that are not letters of the page, in byte order
//      (control bytes, blank, digits, punctuation);
//   2. then the letters, by their place in the Croatian alphabet
//        A B C Č Ć D Đ E F G H I J K L M N O P Q R S Š T U V W Z Ž X Y,
//      the capital of each letter directly before its small letter
//      (A a B b C c Č č Ć ć D d Đ đ ...);
//   3. then every other byte that is not a letter of the page, in byte order
//      ([ \ ] ^ _ ` { | } ~ 0x7F and the bytes from 0x80 under "HR852";
//      _ 0x7F and the bytes from 0x80 under "HR437").
// The letters of the page are A..Z, a..z and the ten Croatian bytes named in
// the upper-casing table above. So under "HR437" the 7-bit letters sort as the
// Croatian letters they stand for, and under both pages case decides only
// between two strings that differ in nothing but the case of that letter
// ("Ab" < "Ac" < "B" and "AB" < "Ab").
#include "platform/table/codepage.h"

#include <array>
#include <cstring>

#include "platform/base/error.h"

namespace plat {

namespace {

struct Letter {
  std::uint8_t capital;
  std::uint8_t small;
};

struct Tables {
  std::array<std::uint8_t, 256> upper{};
  std::array<std::uint8_t, 256> lower{};
  std::array<std::uint16_t, 256> weight{};
};

// The Croatian alphabet with the page's bytes for the five national letters.
std::array<Letter, 31> croatianAlphabet(Letter cCaron, Letter cAcute, Letter dStroke, Letter sCaron, Letter zCaron) {
  auto ascii = [](char c) { return Letter{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c + 32)}; };
  return {ascii('A'), ascii('B'), ascii('C'), cCaron,     cAcute,     ascii('D'), dStroke,    ascii('E'),
          ascii('F'), ascii('G'), ascii('H'), ascii('I'), ascii('J'), ascii('K'), ascii('L'), ascii('M'),
          ascii('N'), ascii('O'), ascii('P'), ascii('Q'), ascii('R'), ascii('S'), sCaron,     ascii('T'),
          ascii('U'), ascii('V'), ascii('W'), ascii('Z'), zCaron,     ascii('X'), ascii('Y')};
}

Tables plainTables() {
  Tables t;
  for (int b = 0; b < 256; ++b) {
    t.upper[b] = t.lower[b] = static_cast<std::uint8_t>(b);
    t.weight[b] = static_cast<std::uint16_t>(b);
  }
  for (int b = 'a'; b <= 'z'; ++b) {
    t.upper[b] = static_cast<std::uint8_t>(b - 32);
    t.lower[b - 32] = static_cast<std::uint8_t>(b);
  }
  return t;
}

Tables croatianTables(const std::array<Letter, 31>& alphabet) {
  Tables t = plainTables();
  std::array<bool, 256> isLetter{};
  for (const Letter& l : alphabet) {
    isLetter[l.capital] = isLetter[l.small] = true;
    t.upper[l.small] = l.capital;
    t.lower[l.capital] = l.small;
  }
  std::uint16_t rank = 0;
  for (int b = 0; b < 0x41; ++b)
    if (!isLetter[b]) t.weight[b] = rank++;
  for (const Letter& l : alphabet) {
    t.weight[l.capital] = rank++;
    t.weight[l.small] = rank++;
  }
  for (int b = 0x41; b < 256; ++b)
    if (!isLetter[b]) t.weight[b] = rank++;
  return t;
}

const Tables& tablesOf(CodePage cp) {
  static const Tables en = plainTables();
  static const Tables hr852 = croatianTables(
      croatianAlphabet({0xAC, 0x9F}, {0x8F, 0x86}, {0xD1, 0xD0}, {0xE6, 0xE7}, {0xA6, 0xA7}));
  static const Tables hr437 = croatianTables(
      croatianAlphabet({0x5E, 0x7E}, {0x5D, 0x7D}, {0x5C, 0x7C}, {0x5B, 0x7B}, {0x40, 0x60}));
  switch (cp) {
    case CodePage::EN: return en;
    case CodePage::HR852: return hr852;
    case CodePage::HR437: return hr437;
  }
  return en;
}

CodePage& processPage() {
  static CodePage page = CodePage::EN;
  return page;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string mapped(const std::array<std::uint8_t, 256>& map, std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(map[static_cast<std::uint8_t>(c)]);
  return out;
}

}  // namespace

CodePage codePageFromName(std::string_view name) {
  if (sameIgnoringAsciiCase(name, "EN")) return CodePage::EN;
  if (sameIgnoringAsciiCase(name, "HR852")) return CodePage::HR852;
  if (sameIgnoringAsciiCase(name, "HR437")) return CodePage::HR437;
  raise(ErrorKind::InvalidArgument, "unknown code page \"" + std::string(name) + "\"", "code page");
}

const char* codePageName(CodePage cp) {
  switch (cp) {
    case CodePage::EN: return "EN";
    case CodePage::HR852: return "HR852";
    case CodePage::HR437: return "HR437";
  }
  return "EN";
}

std::string SETCODEPAGE(std::string_view name) {
  CodePage next = codePageFromName(name);
  std::string previous = codePageName(processPage());
  processPage() = next;
  return previous;
}

CodePage processCodePage() { return processPage(); }

std::string upperUnder(CodePage cp, std::string_view text) { return mapped(tablesOf(cp).upper, text); }
void upperInto(CodePage cp, const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  const auto& upper = tablesOf(cp).upper;
  for (std::size_t i = 0; i < n; ++i) out[i] = upper[in[i]];
}
std::string UPPER(std::string_view text) { return upperUnder(processPage(), text); }
std::string LOWER(std::string_view text) { return mapped(tablesOf(processPage()).lower, text); }

std::uint16_t collationWeight(CodePage cp, std::uint8_t byte) { return tablesOf(cp).weight[byte]; }

int compareUnder(CodePage cp, std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  if (cp == CodePage::EN) {
    int r = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (r != 0) return r < 0 ? -1 : 1;
  } else {
    const auto& w = tablesOf(cp).weight;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint16_t x = w[static_cast<std::uint8_t>(a[i])], y = w[static_cast<std::uint8_t>(b[i])];
      if (x != y) return x < y ? -1 : 1;
    }
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace plat
