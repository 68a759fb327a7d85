/*
 * Holds the listing's system-independent parts: the filter that keeps an entry only when each
 * special bit it carries was asked for, and the letter string of its bits.
 */
#include "platform/os/directory.h"

namespace plat {

namespace {

bool asks(const std::string& asked, char letter) {
  // The table letters are upper case, and adding 'a'-'A' also accepts the lower-case letter.
  for (char c : asked)
    if (c == letter || c == letter + ('a' - 'A')) return true;
  return false;
}

}  // namespace

bool directoryTakes(std::uint32_t bits, const std::string& asked) {
  struct Special {
    std::uint32_t bit;
    char letter;
  };
  static constexpr Special kSpecial[] = {
      {kAttrHidden, 'H'}, {kAttrSystem, 'S'}, {kAttrVolume, 'V'}, {kAttrDirectory, 'D'}};
  // A hidden folder asked for with "D" alone fails on the hidden bit.
  for (const Special& s : kSpecial)
    if ((bits & s.bit) && !asks(asked, s.letter)) return false;
  return true;
}

std::string attributeLetters(std::uint32_t bits) {
  struct Letter {
    std::uint32_t bit;
    char letter;
  };
  static constexpr Letter kOrder[] = {{kAttrReadOnly, 'R'}, {kAttrHidden, 'H'},    {kAttrSystem, 'S'},
                                      {kAttrVolume, 'V'},   {kAttrDirectory, 'D'}, {kAttrArchive, 'A'}};
  std::string out;
  // The bits 0x21 give "RA".
  for (const Letter& l : kOrder)
    if (bits & l.bit) out += l.letter;
  return out;
}

}  // namespace plat
