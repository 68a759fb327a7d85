/*
 * Tests the code-page module through its public calls. They cover name parsing and switching the
 * process page, upper- and lower-casing of each page's letter pairs, and the Croatian letter
 * order. They also check that each page's weights are a permutation of 0..255 and that
 * compareUnder follows them exactly. PageGuard keeps one test's page switches from leaking into
 * the next.
 */
#include "platform/table/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/base/error.h"

namespace plat {
namespace {

// Builds a string from byte values, so bytes above 0x7F can be written as numbers.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// Restores the process code page a test changes.
struct PageGuard {
  // The member initializer switches to EN at construction and keeps the name of the page it
  // replaced, which the destructor puts back.
  std::string saved = SETCODEPAGE("EN");
  ~PageGuard() { SETCODEPAGE(saved); }
};

TEST(CodePage, NamesAndProcessPage) {
  PageGuard guard;
  EXPECT_EQ(codePageFromName("hr852"), CodePage::HR852);
  EXPECT_EQ(codePageFromName("HR437"), CodePage::HR437);
  // An unknown name raises, and the test catches it as RuntimeError.
  EXPECT_THROW(codePageFromName("852"), RuntimeError);
  // SETCODEPAGE returns the name of the page it replaces; the guard had set EN.
  EXPECT_EQ(SETCODEPAGE("HR852"), "EN");
  EXPECT_EQ(processCodePage(), CodePage::HR852);
  // The name is accepted in lower case, and the returned name is the page's canonical upper-case
  // one.
  EXPECT_EQ(SETCODEPAGE("en"), "HR852");
}

struct UpperCase {
  CodePage page;
  std::string in, out;
};

TEST(CodePage, UpperRaisesExactlyThePagesLetters) {
  // The ten national bytes of both pages, small and capital, plus plain ASCII.
  const std::string small852 = bytes({0x9F, 0x86, 0xD0, 0xE7, 0xA7});
  const std::string capital852 = bytes({0xAC, 0x8F, 0xD1, 0xE6, 0xA6});
  const std::string small437 = bytes({0x60, 0x7B, 0x7C, 0x7D, 0x7E});
  const std::string capital437 = bytes({0x40, 0x5B, 0x5C, 0x5D, 0x5E});
  // Each case pairs a page with an input and its expected output. EN raises only a..z, and each
  // Croatian page raises its own five small bytes but leaves the other page's bytes and the other
  // 852 letters as they are.
  const std::vector<UpperCase> cases = {
      {CodePage::EN, "abc xyz 09", "ABC XYZ 09"},
      {CodePage::EN, small852 + small437, small852 + small437},
      {CodePage::HR852, "kd" + small852, "KD" + capital852},
      {CodePage::HR852, small437, small437},          // punctuation under 852
      {CodePage::HR852, bytes({0x82, 0xE0}), bytes({0x82, 0xE0})},  // other 852 letters stay
      {CodePage::HR437, "kd" + small437, "KD" + capital437},
      {CodePage::HR437, small852, small852},
  };
  // upperUnder takes the page as an argument, so these checks need no guard; the UPPER and LOWER
  // checks below run under the process page.
  for (const UpperCase& c : cases) EXPECT_EQ(upperUnder(c.page, c.in), c.out) << codePageName(c.page);

  PageGuard guard;
  SETCODEPAGE("HR852");
  EXPECT_EQ(UPPER("c" + small852), "C" + capital852);
  EXPECT_EQ(LOWER("C" + capital852), "c" + small852);
  SETCODEPAGE("HR437");
  EXPECT_EQ(UPPER(small437), capital437);
  EXPECT_EQ(LOWER(capital437 + "Z"), small437 + "z");
}

// The Croatian alphabet, capital and small byte of each letter, per page.
std::vector<std::pair<int, int>> alphabet(CodePage cp) {
  // Lists the 31 letters in alphabet order; ascii pairs each capital with the byte 32 above it.
  std::vector<std::pair<int, int>> a;
  auto ascii = [&](char c) { a.push_back({c, c + 32}); };
  bool p852 = cp == CodePage::HR852;
  for (char c : std::string("ABC")) ascii(c);
  a.push_back(p852 ? std::pair{0xAC, 0x9F} : std::pair{0x5E, 0x7E});  // C caron
  a.push_back(p852 ? std::pair{0x8F, 0x86} : std::pair{0x5D, 0x7D});  // C acute
  ascii('D');
  a.push_back(p852 ? std::pair{0xD1, 0xD0} : std::pair{0x5C, 0x7C});  // D stroke
  for (char c : std::string("EFGHIJKLMNOPQRS")) ascii(c);
  a.push_back(p852 ? std::pair{0xE6, 0xE7} : std::pair{0x5B, 0x7B});  // S caron
  for (char c : std::string("TUVWZ")) ascii(c);
  a.push_back(p852 ? std::pair{0xA6, 0xA7} : std::pair{0x40, 0x60});  // Z caron
  ascii('X');
  ascii('Y');
  return a;
}

TEST(CodePage, CroatianPagesSortTheAlphabetCapitalFirst) {
  for (CodePage cp : {CodePage::HR852, CodePage::HR437}) {
    std::vector<int> order;
    for (auto [capital, small] : alphabet(cp)) {
      order.push_back(capital);
      order.push_back(small);
    }
    // 31 letters, each with a capital and a small byte.
    ASSERT_EQ(order.size(), 62u);
    // Each byte must weigh strictly more than the one before, which checks the letter order and
    // the capital-before-small rule at once.
    for (std::size_t i = 1; i < order.size(); ++i)
      EXPECT_LT(collationWeight(cp, static_cast<std::uint8_t>(order[i - 1])),
                collationWeight(cp, static_cast<std::uint8_t>(order[i])))
          << codePageName(cp) << " at " << i;
    // Blank and digits before every letter, underscore and the high bytes after.
    auto w = [cp](int b) { return collationWeight(cp, static_cast<std::uint8_t>(b)); };
    EXPECT_LT(w(' '), w('0'));
    EXPECT_LT(w('9'), w('A'));
    EXPECT_GT(w('_'), w('y'));
    EXPECT_GT(w(0x7F), w('_'));
    EXPECT_GT(w(0xFF), w(0x7F));
  }
  // The first byte decides: C weighs less than the next letter, so the Z that follows does not
  // matter.
  EXPECT_LT(compareUnder(CodePage::HR852, bytes({'C', 'Z'}), bytes({0xAC})), 0);  // CZ < Č
  EXPECT_LT(compareUnder(CodePage::HR852, "ZZ", bytes({0xA6})), 0);              // ZZ < Ž < X
  EXPECT_LT(compareUnder(CodePage::HR852, bytes({0xA6}), "X"), 0);
  EXPECT_LT(compareUnder(CodePage::HR437, "CZ", "^"), 0);                        // 7-bit Č after C
  EXPECT_LT(compareUnder(CodePage::HR437, "@", "X"), 0);                         // 7-bit Ž before X
  EXPECT_LT(compareUnder(CodePage::HR437, "Z", "@"), 0);
  // AB < Ab: the letters are the same, so case decides, capital first. Ac < B: a letter difference
  // decides before any case difference.
  EXPECT_LT(compareUnder(CodePage::HR852, "AB", "Ab"), 0);
  EXPECT_LT(compareUnder(CodePage::HR852, "Ab", "Ac"), 0);
  EXPECT_LT(compareUnder(CodePage::HR852, "Ac", "B"), 0);
  // EN is byte order: '[' between 'Z' and 'a', and Ž (0x40) before A.
  EXPECT_LT(compareUnder(CodePage::EN, "Z", "["), 0);
  EXPECT_LT(compareUnder(CodePage::EN, "[", "a"), 0);
  EXPECT_LT(compareUnder(CodePage::EN, "@", "A"), 0);
}

TEST(CodePage, WeightsAreAPermutationAndAgreeWithCompare) {
  // Fixed seed, so the random strings are the same on every run.
  std::mt19937 rng(7);
  for (CodePage cp : {CodePage::EN, CodePage::HR852, CodePage::HR437}) {
    std::vector<bool> seen(256, false);
    for (int b = 0; b < 256; ++b) {
      std::uint16_t w = collationWeight(cp, static_cast<std::uint8_t>(b));
      // 256 bytes with weights below 256 and none repeated make a permutation of 0..255.
      ASSERT_LT(w, 256);
      EXPECT_FALSE(seen[w]) << "weight shared under " << codePageName(cp);
      seen[w] = true;
    }
    // compareUnder must be exactly the order of the weight sequences (shorter first).
    for (int i = 0; i < 2000; ++i) {
      // Strings of 0 to 3 random bytes. In a third of the pairs, b becomes a prefix of a plus at
      // most one byte, which exercises common prefixes and the shorter-first rule.
      std::string a(rng() % 4, '\0'), b(rng() % 4, '\0');
      for (char& c : a) c = static_cast<char>(rng());
      for (char& c : b) c = static_cast<char>(rng());
      if (rng() % 3 == 0) b = a.substr(0, rng() % (a.size() + 1)) + b.substr(0, rng() % 2);
      std::vector<std::uint16_t> wa, wb;
      for (char c : a) wa.push_back(collationWeight(cp, static_cast<std::uint8_t>(c)));
      for (char c : b) wb.push_back(collationWeight(cp, static_cast<std::uint8_t>(c)));
      // std::vector's < is lexicographic with a proper prefix first, which is the order
      // compareUnder must match.
      int expect = wa < wb ? -1 : (wb < wa ? 1 : 0);
      ASSERT_EQ(compareUnder(cp, a, b), expect);
    }
  }
}

}  // namespace
}  // namespace plat
