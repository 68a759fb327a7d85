#include "dorvest/core/keyfuncs.h"

#include <gtest/gtest.h>

#include "dorvest/core/module_state.h"
#include "platform/table/codepage.h"
#include "platform/table/keyexpr.h"
#include "platform/table/ntx_key.h"
#include "platform/table/ntx_memory_table.h"

namespace dorvest {
namespace {

using plat::Value;

std::string al(const std::string& s) { return AL_INDEX(Value::chr(s)); }

TEST(AlTable, FollowsItsOwnAlphabet) {
  // 0x40 + place in A B C Č Ć D Đ E F G H I J K L M N O P Q R S Š T U V W X Y Z Ž,
  // written with the 7-bit bytes for the Croatian letters.
  const std::string alphabet = "ABC^]D\\EFGHIJKLMNOPQRS[TUVWXYZ@";
  ASSERT_EQ(alphabet.size(), 31u);
  for (std::size_t place = 0; place < alphabet.size(); ++place) {
    unsigned char letter = static_cast<unsigned char>(alphabet[place]);
    EXPECT_EQ(AL_TABLE[letter - 0x40], 0x40 + place) << "letter byte " << int(letter);
  }
}

TEST(AlIndex, LengthWrapsModulo151AndStopsAtZero) {
  EXPECT_EQ(AL_INDEX(Value::chr("")), "");
  EXPECT_EQ(AL_INDEX(Value::num(12)), "");
  EXPECT_EQ(AL_INDEX(Value()), "");
  EXPECT_EQ(AL_INDEX(Value::date(plat::Date::fromYmd(2024, 1, 1))), "");
  EXPECT_EQ(al(std::string(150, 'a')), std::string(150, '\x40'));
  EXPECT_EQ(al(std::string(151, 'a')), "");
  EXPECT_EQ(al(std::string(200, 'b')), std::string(49, '\x41'));
  EXPECT_EQ(al(std::string(302, 'a')), "");
  EXPECT_EQ(al(std::string("ABCD\0EFG", 8)), "\x40\x41\x42\x45");
  EXPECT_EQ(al(std::string("\0A", 2)), "");
}

TEST(AlIndex, MapsLettersCaseBlindInCroatianOrder) {
  EXPECT_EQ(al("Ab"), "\x40\x41");
  EXPECT_EQ(al("aB"), "\x40\x41");
  EXPECT_EQ(al("^"), al("~"));  // Č capital and small
  EXPECT_EQ(al("^"), "\x43");
  EXPECT_LT(al("C"), al("^"));  // C < Č
  EXPECT_LT(al("^"), al("]"));  // Č < Ć
  EXPECT_LT(al("]"), al("D"));  // Ć < D
  EXPECT_GT(al("@"), al("Z"));  // Ž after Z
  EXPECT_LT(al("X"), al("Z"));
  EXPECT_LT(al("Y"), al("Z"));
  EXPECT_EQ(al("[{"), "\x56\x56");  // Š
  // Blanks, digits and bytes below 0x40 pass and sort first; _ 0x7F and 0x80+ pass and sort last.
  EXPECT_EQ(al(" 09?"), " 09?");
  EXPECT_EQ(al("_\x7F\x80\xAC\xFF"), "_\x7F\x80\xAC\xFF");
  EXPECT_LT(al("ANA  "), al("ANAS "));
  EXPECT_LT(al("9"), al("A"));
  EXPECT_GT(al("_"), al("@"));
}

class YuIndexTest : public ::testing::Test {
 protected:
  void TearDown() override {
    moduleState().codePageChoice = "437";
    plat::SETCODEPAGE("EN");
  }
};

TEST_F(YuIndexTest, FollowsTheChoiceAndTheProcessCodePage) {
  moduleState().codePageChoice = "852";
  plat::SETCODEPAGE("HR852");
  // č ć đ š ž and a..z in code page 852 -> capitals.
  EXPECT_EQ(YU_INDEX(Value::chr("\x9F\x86\xD0\xE7\xA7 abc{")), "\xAC\x8F\xD1\xE6\xA6 ABC{");

  moduleState().codePageChoice = "437";
  plat::SETCODEPAGE("EN");
  EXPECT_EQ(YU_INDEX(Value::chr("Zec^")), al("Zec^"));
  EXPECT_EQ(YU_INDEX(Value::chr("Zec^")), "\x5D\x47\x42\x43");
  EXPECT_EQ(YU_INDEX(Value::num(3)), "");

  // Any choice but exactly "437" skips AL_INDEX.
  moduleState().codePageChoice = "437 ";
  EXPECT_EQ(YU_INDEX(Value::chr("ab")), "AB");
  moduleState().codePageChoice = "852";
  EXPECT_THROW(YU_INDEX(Value::num(3)), plat::RuntimeError);
}

TEST(C2cC2w, ReplaceTheLettersAndNothingElse) {
  EXPECT_EQ(C2C("\xAC^"), "CC");
  EXPECT_EQ(C2C("\x9F\xAC\xA6\xA7\x8F\x86\xE6\xE7\xD1\xD0"), "cCZzCcSsDd");
  EXPECT_EQ(C2C("~^@`]}[{\\|"), "cCZzCcSsDd");
  EXPECT_EQ(C2C("Abc 12\x80"), "Abc 12\x80");
  EXPECT_EQ(C2W("~^@`]}[{\\|"), "\xE8\xC8\x8E\x9E\xC6\xE6\x8A\x9A\xD0\xF0");
  std::string high;
  for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b);
  EXPECT_EQ(C2W(high), high);
  EXPECT_EQ(C2W("Ab 1"), "Ab 1");
}

TEST(KeyFunctions, StoredExpressionsCallThemByName) {
  registerKeyFunctions();
  plat::MemoryTable t({{"NAZIV", 'C', 6, 0}});
  t.add({Value::chr("ab^  x")});
  t.goTo(1);
  moduleState().codePageChoice = "437";
  plat::SETCODEPAGE("EN");
  auto run = [&](const char* e) { return plat::KeyExpression::compile(e, t).evaluate(t).chr(); };
  EXPECT_EQ(run("yu_index(NAZIV)"), al("ab^  x"));
  EXPECT_EQ(run("AL_INDEX()"), "");
  EXPECT_EQ(run("AL_INDEX(5)"), "");
  EXPECT_EQ(run("C2C(NAZIV)+C2W('^')"), "abC  x\xC8");
  EXPECT_THROW(run("C2C(1)"), plat::RuntimeError);
}


// An index build writes YU_INDEX(field) keys straight from the field's bytes:
// they must be the keys of the evaluated value for every byte, under both
// choices and their process pages, for fields the 7-bit branch cuts (a zero
// byte, 151 bytes and more) too, where the writer leaves the key to evaluation.
TEST_F(YuIndexTest, KeysWrittenFromTheFieldAreTheEvaluatedKeys) {
  registerKeyFunctions();
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  const std::string texts[] = {every.substr(0, 150), every.substr(150), std::string("ab\0cd", 5) + "   ",
                               every.substr(0, 151), std::string(160, 'z')};
  for (const char* choice : {"437", "852"}) {
    moduleState().codePageChoice = choice;
    plat::SETCODEPAGE(std::string(choice) == "437" ? "EN" : "HR852");
    for (const std::string& text : texts) {
      const int len = static_cast<int>(text.size());
      plat::StoredBytesTable t({{"NAZIV", 'C', len, 0}});
      t.add({Value::chr(text)});
      t.goTo(1);
      plat::KeyExpression e = plat::KeyExpression::compile("YU_INDEX(NAZIV)", t);
      for (int size : {len, 4}) {
        SCOPED_TRACE(std::string(choice) + " length " + std::to_string(len) + " key " + std::to_string(size));
        std::string direct(static_cast<std::size_t>(size), '?');
        const bool wrote = e.writeCharacterKey(t, reinterpret_cast<std::uint8_t*>(direct.data()), direct.size());
        const bool cut = std::string(choice) == "437" && (len >= 151 || text.find('\0') != std::string::npos);
        ASSERT_EQ(wrote, !cut);
        if (!wrote) continue;
        std::string evaluated(static_cast<std::size_t>(size), '\0');
        plat::ntxEncodeKey(e.evaluate(t), plat::NtxKeyFormat{plat::NtxKeyType::Character, size, 0},
                           reinterpret_cast<std::uint8_t*>(evaluated.data()), "", "YU_INDEX(NAZIV)");
        EXPECT_EQ(direct, evaluated);
      }
    }
  }
}

}  // namespace
}  // namespace dorvest
