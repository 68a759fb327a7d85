// Key expressions: the language, the built-in functions, and the errors a
// stored expression can raise.
#include "platform/table/keyexpr.h"

#include <gtest/gtest.h>

#include "platform/table/codepage.h"
#include "platform/table/functions.h"
#include "platform/table/ntx_key.h"
#include "platform/table/ntx_memory_table.h"
#include "platform/table/settings.h"

namespace plat {
namespace {

// Record 1 holds ordinary values. Record 2, added with the extra true argument, is the one
// DELETED() reports. It carries an empty date and a blank SIFRA for the empty-value cases.
MemoryTable sampleTable() {
  MemoryTable t({{"NAZIV", 'C', 10, 0},
                 {"BROJ", 'N', 6, 2},
                 {"DATUM", 'D', 8, 0},
                 {"AKTIVAN", 'L', 1, 0},
                 {"SIFRA", 'C', 4, 0}});
  t.add({Value::chr("Ana       "), Value::num(-12.5, 6, 2), Value::date(Date::fromYmd(2024, 3, 9)),
         Value::logical(true), Value::chr("0042")});
  t.add({Value::chr("Marko     "), Value::num(7, 6, 2), Value::date(Date{}), Value::logical(false),
         Value::chr("    ")},
        true);
  return t;
}

// A fresh table is built per call, so no case depends on the record position left by another.
Value eval(const std::string& text, std::uint32_t rec = 1) {
  MemoryTable t = sampleTable();
  t.goTo(rec);
  return KeyExpression::compile(text, t).evaluate(t);
}

std::string evalText(const std::string& text, std::uint32_t rec = 1) { return eval(text, rec).chr(); }

// Returns the info of the first RuntimeError from compiling or evaluating on record 1. An
// expression that succeeds is recorded as a test failure and yields a default ErrorInfo.
ErrorInfo failure(const std::string& text, const std::string& file = "X.NTX") {
  MemoryTable t = sampleTable();
  try {
    KeyExpression::compile(text, t, file).evaluate(t);
  } catch (const RuntimeError& e) {
    return e.info();
  }
  ADD_FAILURE() << "no error for " << text;
  return {};
}

class KeyExprTest : public ::testing::Test {
 protected:
  // DTOC, CTOD, date padding and the text comparisons depend on these process settings, so each
  // test starts from the same page and date format.
  void SetUp() override {
    SETCODEPAGE("EN");
    setDateFormat("dd.mm.yy");
  }
};

TEST_F(KeyExprTest, TextResults) {
  struct Case {
    const char* expr;
    const char* want;
  };
  // The expected texts show the built-ins' rules under these settings. SUBSTR clamps start and
  // length into the text: start -9 begins at the first byte, and start 6 of five bytes gives ''.
  // STR shows stars when the number does not fit its width. CTOD reads '03' as 1903 and turns an
  // impossible day such as 31.06 into an empty date, which DTOS writes as eight blanks.
  const Case cases[] = {
      {"NAZIV", "Ana       "},
      {"naziv", "Ana       "},
      {"FIELD->NAZIV", "Ana       "},
      {"_FIELD -> NAZIV", "Ana       "},
      {"mem->Naziv", "Ana       "},
      {"UPPER(NAZIV)", "ANA       "},
      {"LOWER('ABC')", "abc"},
      {"\"a\"+'b'+[c]", "abc"},
      {"'AB  ' - 'CD '", "ABCD   "},
      {"SUBSTR(NAZIV,2,2)", "na"},
      {"SUBSTR('ABCDE',-2)", "DE"},
      {"SUBSTR('ABCDE',-9,2)", "AB"},
      {"SUBSTR('ABCDE',0,2)", "AB"},
      {"SUBSTR('ABCDE',6)", ""},
      {"SUBSTR('ABCDE',2,0)", ""},
      {"SUBSTR('ABCDE',4,10)", "DE"},
      {"LEFT('ABC',2)+RIGHT('ABC',2)+LEFT('A',-1)+RIGHT('AB',5)", "ABBCAB"},
      {"PADR('AB',4,'*')+PADL('AB',4)+PADC('AB',5,'.')", "AB**  AB.AB.."},
      {"PADR('ABCDE',3)+PADL('ABCDE',3)+PADC('ABCDE',3)", "ABCABCABC"},
      {"PADL(BROJ,8)", "  -12.50"},
      {"PADR(DATUM,9)", "09.03.24 "},
      {"TRIM(NAZIV)+'|'+LTRIM('  x ')+'|'+ALLTRIM('  y  ')+'|'+RTRIM(' z ')", "Ana|x |y| z"},
      {"SPACE(3)+REPLICATE('ab',2)+SPACE(-1)", "   abab"},
      {"STR(BROJ)", "-12.50"},
      {"STR(BROJ,8,1)", "   -12.5"},
      {"STR(5)", "         5"},
      {"STR(123.45)", "       123.45"},
      {"STR(123.45,2)", "**"},
      {"STR(123.456,5,2)", "123.5"},
      {"STR(-5,4)", "  -5"},
      {"STR(0.5,5,2)", " 0.50"},
      {"STR(YEAR(DATUM))+STR(MONTH(DATUM))+STR(DAY(DATUM))", " 2024  3  9"},
      {"STR(RECNO())", "      1"},
      {"STRZERO(42,5)+STRZERO(-5,4)", "00042-005"},
      {"DTOS(DATUM)+DTOC(DATUM)", "2024030909.03.24"},
      {"DTOS(DATUM+1)+DTOS(DATUM-9)+DTOS(1+DATUM)", "202403102024022920240310"},
      {"DTOS(CTOD('01.02.03'))", "19030201"},
      {"DTOS(CTOD('31.06.24'))", "        "},
      {"IIF(AKTIVAN,'D','N')+IF(.F.,'x','y')", "Dy"},
      {"IIF(.T., 'ok', STR(1/0))", "ok"},  // only the chosen branch is evaluated
      {"TRANSFORM(NAZIV,'@!')", "ANA       "},
      {"SIFRA+STR(BROJ,6,2)+DTOS(DATUM)", "0042-12.5020240309"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(evalText(c.expr), c.want);
  }
  // On record 2, the empty date gives eight blanks from DTOS. DTOC keeps the points of the
  // dd.mm.yy format and blanks every digit.
  EXPECT_EQ(evalText("DTOS(DATUM)+DTOC(DATUM)", 2), "          .  .  ");
}

TEST_F(KeyExprTest, NumberLogicalAndDateResults) {
  struct Case {
    const char* expr;
    double want;
  };
  // Precedence cases: 1+2*3 = 7, and left-associative ** under tighter signs gives 2**3**2 = 64
  // and -2**2 = 4. VAL reads a leading number, skipping leading blanks: 12 from '12A12', and 0
  // when no digit leads.
  const Case numbers[] = {
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"2**3**2", 64},
      {"2^3", 8},
      {"-2**2", 4},
      {"7%3", 1},
      {"10/4", 2.5},
      {"BROJ*2", -25},
      {"-BROJ", 12.5},
      {"+BROJ", -12.5},
      {"VAL('12A12')", 12},
      {"VAL('A1')", 0},
      {"VAL('')", 0},
      {"VAL(' 3.25')", 3.25},
      {"LEN(NAZIV)", 10},
      {"LEN('')", 0},
      {"YEAR(DATUM)", 2024},
      {"RECNO()", 1},
      {"DATUM - (DATUM - 8)", 8},
      {".5 + 1.", 1.5},
      {"DESCEND(BROJ)", 12.5},
  };
  for (const Case& c : numbers) {
    SCOPED_TRACE(c.expr);
    EXPECT_DOUBLE_EQ(eval(c.expr).num(), c.want);
  }
  struct Bool {
    const char* expr;
    bool want;
  };
  // Text = checks whether the right operand is a prefix of the left one: '12345' = '123' is true,
  // '123' = '12345' is false, and any text = '' is true. == compares every byte, so trailing
  // blanks count.
  const Bool logicals[] = {
      {"'12345' = '123'", true},
      {"'123' = '12345'", false},
      {"'123' = ''", true},
      {"'123' = '123 '", false},
      {"'123' == '123'", true},
      {"'123 ' == '123'", false},
      {"'ABC' != 'AB'", false},
      {"'ABC' <> 'X'", true},
      {"'ABC' # 'ABC'", false},
      {"'CD' $ 'ABCD'", true},
      {"'X' $ 'ABCD'", false},
      {"'B' > 'A'", true},
      {"'AB' < 'ABC'", true},
      {"'ABC' <= 'AB'", true},
      {"1 < 2 .AND. 2 >= 2", true},
      {".NOT. .T. .OR. !.F.", true},
      {"! AKTIVAN", false},
      {".y. .and. .N.", false},
      {"DELETED()", false},
      {"DATUM > CTOD('01.01.24')", true},
      {".F. < .T.", true},
      {"1 = 1 .AND. 'a' = 'a' .OR. 1/0 = 1", true},  // .OR. stops at a true left side
  };
  for (const Bool& c : logicals) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(eval(c.expr).logical(), c.want);
  }
  EXPECT_TRUE(eval("DELETED()", 2).logical());
  // DESCEND of a date yields the negated day number, which is a number and not a date.
  EXPECT_EQ(eval("DESCEND(DATUM)").num(), -static_cast<double>(Date::fromYmd(2024, 3, 9).julian));
  EXPECT_TRUE(eval("DATUM + 0 = DATUM").logical());
}

// DESCEND maps each byte b to (256 - b) mod 256. So 0x00 stays 0x00, 0x01 becomes 0xFF and 0xFF
// becomes 0x01.
TEST_F(KeyExprTest, DescendOfTextInvertsBytes) {
  MemoryTable t({{"K", 'C', 3, 0}});
  t.add({Value::chr(std::string("\x00\x01\xFF", 3))});
  t.goTo(1);
  std::string r = KeyExpression::compile("DESCEND(K)", t).evaluate(t).chr();
  EXPECT_EQ(r, std::string("\x00\xFF\x01", 3));
}

// "       -11.50" is thirteen bytes: ten for the integer part, plus the point and the two decimals
// carried from BROJ.
TEST_F(KeyExprTest, StrCarriesTheWidthOfItsSource) {
  // A numeric field keeps its own width; computed values get the ten-digit default.
  EXPECT_EQ(evalText("STR(BROJ+1)"), "       -11.50");
  EXPECT_EQ(evalText("STR(VAL('12'))"), " 12");
  EXPECT_EQ(evalText("STR(LEN(NAZIV))"), "        10");
}

TEST_F(KeyExprTest, UpperFollowsTheProcessCodePage) {
  // Compiled once and evaluated under three pages. Each result follows the page current at
  // evaluation, not the page at compile.
  MemoryTable t({{"K", 'C', 2, 0}});
  t.add({Value::chr("\x9F\x7B")});
  t.goTo(1);
  KeyExpression e = KeyExpression::compile("UPPER(K)", t);
  SETCODEPAGE("EN");
  EXPECT_EQ(e.evaluate(t).chr(), "\x9F\x7B");
  SETCODEPAGE("HR852");
  EXPECT_EQ(e.evaluate(t).chr(), "\xAC\x7B");
  SETCODEPAGE("HR437");
  EXPECT_EQ(e.evaluate(t).chr(), "\x9F\x5B");
}

// The keys written from the stored bytes are the keys of the evaluated value,
// under every process page and for keys shorter and longer than the field;
// expressions that are not a field or UPPER() of one are left to evaluation.
TEST_F(KeyExprTest, CharacterKeysFromStoredBytesAreTheEvaluatedKeys) {
  // StoredBytesTable hands out stored field bytes and so enables the direct path. The plain
  // MemoryTable below does not, so the same expressions must refuse there.
  StoredBytesTable t({{"NAZIV", 'C', 10, 0}, {"BROJ", 'N', 4, 0}});
  t.add({Value::chr("\x9F\x7B" "ab Zz\xA7\x86 "), Value::num(7, 4, 0)});
  t.goTo(1);
  MemoryTable plain({{"NAZIV", 'C', 10, 0}});
  plain.add({Value::chr("abcdefghij")});
  plain.goTo(1);
  const struct {
    const char* expr;
    bool direct;
  } cases[] = {
      {"NAZIV", true},           {"naziv", true},         {"FIELD->NAZIV", true},
      {"UPPER(NAZIV)", true},    {"upper( naziv )", true}, {"UPPER(NAZIV)+'x'", false},
      {"SUBSTR(NAZIV,2)", false}, {"LOWER(NAZIV)", false}, {"UPPER(UPPER(NAZIV))", false},
      {"STR(BROJ)", false},
  };
  // Each case runs under three pages and three key sizes: equal to the 10-byte field, shorter
  // (truncation) and longer (blank padding).
  for (const char* page : {"EN", "HR852", "HR437"}) {
    SETCODEPAGE(page);
    for (const auto& c : cases)
      for (int size : {10, 4, 14}) {
        SCOPED_TRACE(std::string(page) + " " + c.expr + " size " + std::to_string(size));
        KeyExpression e = KeyExpression::compile(c.expr, t);
        // Prefilled with '?', so a refused write that still touched the buffer shows up.
        std::string direct(static_cast<std::size_t>(size), '?');
        bool wrote = e.writeCharacterKey(t, reinterpret_cast<std::uint8_t*>(direct.data()), direct.size());
        ASSERT_EQ(wrote, c.direct);
        if (!wrote) {
          EXPECT_EQ(direct, std::string(static_cast<std::size_t>(size), '?'));
          continue;
        }
        std::string evaluated(static_cast<std::size_t>(size), '\0');
        // The reference key is the evaluated value encoded as a character key of the same size.
        // The direct write must match it byte for byte.
        ntxEncodeKey(e.evaluate(t), NtxKeyFormat{NtxKeyType::Character, size, 0},
                     reinterpret_cast<std::uint8_t*>(evaluated.data()), "", c.expr);
        EXPECT_EQ(direct, evaluated);
        std::uint8_t none[16];
        EXPECT_FALSE(KeyExpression::compile(c.expr, plain).writeCharacterKey(plain, none, 10));
      }
  }
}

TEST_F(KeyExprTest, ErrorsNameTheKindTheExpressionAndTheFile) {
  struct Case {
    const char* expr;
    ErrorKind kind;
  };
  // Errors by stage: lexing and parsing raise Syntax, name lookup raises UndefinedName, and
  // operators and built-ins raise TypeMismatch. Out-of-range values raise InvalidArgument. "NAZIV
  // := 'x'" fails on ':', a byte that starts no token.
  const Case cases[] = {
      {"", ErrorKind::Syntax},
      {"NAZIV +", ErrorKind::Syntax},
      {"(NAZIV", ErrorKind::Syntax},
      {"NAZIV)", ErrorKind::Syntax},
      {"'open", ErrorKind::Syntax},
      {"[open", ErrorKind::Syntax},
      {"&NAZIV", ErrorKind::Syntax},
      {"NAZIV := 'x'", ErrorKind::Syntax},
      {".X.", ErrorKind::Syntax},
      {"NAZIV NAZIV", ErrorKind::Syntax},
      {"SUBSTR(NAZIV)", ErrorKind::Syntax},
      {"UPPER(NAZIV, 1)", ErrorKind::Syntax},
      {"IIF(.T., 1)", ErrorKind::Syntax},
      {"FIELD->", ErrorKind::Syntax},
      {"NEPOSTOJI", ErrorKind::UndefinedName},
      {"X->NEPOSTOJI", ErrorKind::UndefinedName},
      {"MAKRO(NAZIV)", ErrorKind::UndefinedName},
      {"NAZIV + 1", ErrorKind::TypeMismatch},
      {"BROJ + NAZIV", ErrorKind::TypeMismatch},
      {"1 - DATUM", ErrorKind::TypeMismatch},
      {"DATUM * 2", ErrorKind::TypeMismatch},
      {"UPPER(BROJ)", ErrorKind::TypeMismatch},
      {"IIF(NAZIV, 1, 2)", ErrorKind::TypeMismatch},
      {".NOT. NAZIV", ErrorKind::TypeMismatch},
      {"NAZIV .AND. .T.", ErrorKind::TypeMismatch},
      {"-NAZIV", ErrorKind::TypeMismatch},
      {"'a' = 1", ErrorKind::TypeMismatch},
      {"SUBSTR(NAZIV, 'x')", ErrorKind::TypeMismatch},
      {"TRANSFORM(NAZIV, '999')", ErrorKind::Unsupported},
      {"1/0", ErrorKind::InvalidArgument},
      {"REPLICATE('ab', 40000)", ErrorKind::InvalidArgument},
      {"REPLICATE('ab', 1E9)", ErrorKind::Syntax},  // no exponent literals: "1" then "E9"
      {"SPACE(70000)", ErrorKind::InvalidArgument},
      {"PADR('x', 65537)", ErrorKind::InvalidArgument},
      {"STR(1, 70000)", ErrorKind::InvalidArgument},
      {"10 ** 400", ErrorKind::InvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    // Whatever stage fails, the error must name the file passed to compile and quote the whole
    // expression.
    ErrorInfo info = failure(c.expr);
    EXPECT_EQ(info.kind, c.kind) << info.description;
    EXPECT_EQ(info.file, "X.NTX");
    EXPECT_NE(info.description.find(std::string("\"") + c.expr + "\""), std::string::npos)
        << info.description;
  }
}

TEST_F(KeyExprTest, HugeInputsAreRefusedNotFollowed) {
  // 40 parentheses, 100 signs, 100 NOTs, 40 nested calls and a 305-byte text each exceed a limit.
  // Each fails at compile with Syntax.
  std::string deep(40, '(');
  deep += "1";
  deep += std::string(40, ')');
  EXPECT_EQ(failure(deep).kind, ErrorKind::Syntax);
  EXPECT_EQ(failure(std::string(100, '-') + "1").kind, ErrorKind::Syntax);
  EXPECT_EQ(failure(std::string(100, '!') + ".T.").kind, ErrorKind::Syntax);
  std::string calls;
  for (int i = 0; i < 40; ++i) calls += "UPPER(";
  calls += "NAZIV" + std::string(40, ')');
  EXPECT_EQ(failure(calls).kind, ErrorKind::Syntax);
  std::string longText = "NAZIV" + std::string(300, ' ');
  EXPECT_EQ(failure(longText).kind, ErrorKind::Syntax);
  // Within the limits, long flat chains are fine.
  std::string chain = "1";
  // The additive loop widens the tree without taking a depth level, so 100 chained additions parse
  // and sum to 101.
  for (int i = 0; i < 100; ++i) chain += "+1";
  EXPECT_DOUBLE_EQ(eval(chain).num(), 101);
  // Repeated doubling stays under the text limit or fails cleanly.
  std::string doubling = "REPLICATE(REPLICATE(REPLICATE(REPLICATE('abcdefgh',64),64),64),64)";
  // 8 bytes times 64 is 512, then 32768, then 2097152 at the third REPLICATE. That is far beyond
  // the 80000 bytes at which REPLICATE('ab', 40000) is already refused.
  EXPECT_EQ(failure(doubling).kind, ErrorKind::InvalidArgument);
}

TEST_F(KeyExprTest, ApplicationFunctionsAreCalledByName) {
  // Names match case-insensitively: registered as Test_Twice, called as test_twice.
  registerFunction("Test_Twice", 1, 1, [](std::span<const Value> a, CallContext&) {
    return Value::chr(a[0].chr() + a[0].chr());
  });
  EXPECT_EQ(evalText("test_twice('ab')"), "abab");
  // Registering an application name again replaces its function, so the same call now yields "x".
  registerFunction("TEST_TWICE", 1, 1,
                   [](std::span<const Value> a, CallContext&) { return Value::chr("x"); });
  EXPECT_EQ(evalText("TEST_TWICE('ab')"), "x");
  // Built-in names, the IIF keyword and names that are not identifiers are refused at
  // registration.
  EXPECT_THROW(registerFunction("SUBSTR", 1, 1, [](std::span<const Value>, CallContext&) { return Value(); }),
               RuntimeError);
  EXPECT_THROW(registerFunction("IIF", 1, 1, [](std::span<const Value>, CallContext&) { return Value(); }),
               RuntimeError);
  EXPECT_THROW(registerFunction("A B", 1, 1, [](std::span<const Value>, CallContext&) { return Value(); }),
               RuntimeError);
  // An application function returning a huge text is stopped too.
  registerFunction("TEST_HUGE", 0, 0, [](std::span<const Value>, CallContext&) {
    return Value::chr(std::string(kMaxTextBytes + 1, 'x'));
  });
  // The text limit reaches application functions through the length check evaluate makes after
  // every call.
  EXPECT_EQ(failure("TEST_HUGE()").kind, ErrorKind::InvalidArgument);
}

TEST_F(KeyExprTest, EmptyArgumentsAreNil) {
  // A Nil length acts as an omitted one, so SUBSTR runs to the end. A Nil fill character pads with
  // blanks.
  EXPECT_EQ(evalText("SUBSTR('ABCDE', 2, )"), "BCDE");
  EXPECT_EQ(evalText("PADR('A', 3, )"), "A  ");
}

}  // namespace
}  // namespace plat
