/*
 * Tests that cp1250 turns Croatian letters into single Windows-1250 bytes, keeps ASCII unchanged
 * and throws on any other character.
 */
#include "dorvest/core/cp1250.h"

#include <gtest/gtest.h>

TEST(Cp1250, CroatianLettersBecomeWindows1250Bytes) {
  // The literal is split in two because a hex escape takes every following hex digit, so "\x9aka"
  // would swallow the "a" of "ka".
  EXPECT_EQ(dorvest::cp1250("Greška"), "Gre\x9a" "ka");
  EXPECT_EQ(dorvest::cp1250("ČčĆćĐđŠšŽž"), "\xC8\xE8\xC6\xE6\xD0\xF0\x8A\x9A\x8E\x9E");
  EXPECT_EQ(dorvest::cp1250("plain ASCII"), "plain ASCII");
  EXPECT_THROW(dorvest::cp1250("€"), std::invalid_argument);
}
