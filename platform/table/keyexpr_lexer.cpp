/*
 * Turns key-expression text into a token list that always ends with an End token. A Lexer walks
 * the bytes once with a single cursor, skipping blanks, tabs and line breaks between tokens and
 * dispatching on each token's first byte. Names come out upper-cased, and number, text and logical
 * literals carry their Value. Operator spellings are folded to one canonical text each ("#" and
 * "<>" to "!=", "^" to "**", ".NOT." to "!"), so the parser compares only those. A byte that
 * starts no token raises Syntax with its offset.
 */
#include "platform/table/keyexpr_lexer.h"

#include <charconv>

#include "platform/base/error.h"

namespace plat::keyexpr {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The offset is that of the byte where the offending token starts.
[[noreturn]] void syntax(const std::string& what, std::size_t pos) {
  raise(ErrorKind::Syntax, what + " at offset " + std::to_string(pos), "compile key expression");
}

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  // The End token's position is the text length, so "expression ends too early" names that length
  // as its offset.
  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
      if (i_ >= s_.size()) break;
      out.push_back(next());
    }
    Token end;
    end.pos = s_.size();
    out.push_back(end);
    return out;
  }

 private:
  Token make(Tok kind, std::size_t pos, std::string text = {}) {
    Token t;
    t.kind = kind;
    t.pos = pos;
    t.text = std::move(text);
    return t;
  }

  // Looks k bytes past the cursor. Positions beyond the text read as no match, so the end is never
  // indexed.
  bool at(std::size_t k, char c) const { return i_ + k < s_.size() && s_[i_ + k] == c; }

  Token next() {
    std::size_t pos = i_;
    char c = s_[i_];
    if (isLetter(c)) return identifier(pos);
    // A leading point counts as a number only when a digit follows, so ".5" is a number while
    // ".T." goes to dotWord.
    if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) return number(pos);
    if (c == '.') return dotWord(pos);
    if (c == '"' || c == '\'' || c == '[') return string(pos, c == '[' ? ']' : c);
    // The cursor moves past one-byte tokens here. Two-byte operators advance once more after their
    // at() test.
    ++i_;
    switch (c) {
      case '(':
        return make(Tok::LParen, pos);
      case ')':
        return make(Tok::RParen, pos);
      case ',':
        return make(Tok::Comma, pos);
      case '+':
      case '/':
      case '%':
      case '$':
      case '#':
        return make(Tok::Op, pos, c == '#' ? "!=" : std::string(1, c));
      case '^':
        return make(Tok::Op, pos, "**");
      case '*':
        if (at(0, '*')) {
          ++i_;
          return make(Tok::Op, pos, "**");
        }
        return make(Tok::Op, pos, "*");
      case '-':
        if (at(0, '>')) {
          ++i_;
          return make(Tok::Arrow, pos);
        }
        return make(Tok::Op, pos, "-");
      case '=':
        if (at(0, '=')) {
          ++i_;
          return make(Tok::Op, pos, "==");
        }
        return make(Tok::Op, pos, "=");
      case '!':
        if (at(0, '=')) {
          ++i_;
          return make(Tok::Op, pos, "!=");
        }
        return make(Tok::Op, pos, "!");
      case '<':
        if (at(0, '=')) {
          ++i_;
          return make(Tok::Op, pos, "<=");
        }
        if (at(0, '>')) {
          ++i_;
          return make(Tok::Op, pos, "!=");
        }
        return make(Tok::Op, pos, "<");
      case '>':
        if (at(0, '=')) {
          ++i_;
          return make(Tok::Op, pos, ">=");
        }
        return make(Tok::Op, pos, ">");
      case '&':
        // Refused before any name lookup. syntax() does not return, so control never falls into
        // default.
        syntax("macro expansion (&) is not allowed in a key expression", pos);
      default:
        break;
    }
    syntax("unexpected byte " + std::to_string(static_cast<unsigned char>(c)), pos);
  }

  Token identifier(std::size_t pos) {
    std::string name;
    while (i_ < s_.size() && (isLetter(s_[i_]) || isDigit(s_[i_]))) name += upper(s_[i_++]);
    return make(Tok::Ident, pos, std::move(name));
  }

  Token number(std::size_t pos) {
    std::string digits;
    // decimals counts the digits written after the point: "12.50" gives 2 and ".5" gives 1. A
    // trailing point with no digit, as in "1.", leaves 0 and is swallowed unless a letter follows,
    // which keeps the point of "1.AND." for the operator.
    int decimals = 0;
    while (i_ < s_.size() && isDigit(s_[i_])) digits += s_[i_++];
    // A point belongs to the number only when a digit follows: "1.AND." stays "1" ".AND.".
    if (i_ + 1 < s_.size() && s_[i_] == '.' && isDigit(s_[i_ + 1])) {
      digits += s_[i_++];
      while (i_ < s_.size() && isDigit(s_[i_])) {
        digits += s_[i_++];
        ++decimals;
      }
    } else if (i_ < s_.size() && s_[i_] == '.' && !(i_ + 1 < s_.size() && isLetter(s_[i_ + 1]))) {
      ++i_;  // "12." with nothing after the point
    }
    // The 40-byte cap counts digits and point together.
    if (digits.size() > 40) syntax("number literal too long", pos);
    // A leading zero is added so that ".5" is read as "0.5".
    if (digits[0] == '.') digits.insert(digits.begin(), '0');
    double v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    Token t = make(Tok::Number, pos);
    t.value = Value::num(v, -1, decimals);
    return t;
  }

  Token dotWord(std::size_t pos) {
    // The word runs to the next point. A gap above 5 means more than four bytes between the
    // points, longer than any word accepted below. A lone "." fails here, while ".X." reaches the
    // unknown-operator error.
    std::size_t close = s_.find('.', i_ + 1);
    if (close == std::string_view::npos || close - i_ > 5) syntax("unexpected '.'", pos);
    std::string word;
    for (std::size_t k = i_ + 1; k < close; ++k) word += upper(s_[k]);
    i_ = close + 1;
    // Matching is case-insensitive, so ".y." is true and ".n." is false.
    if (word == "T" || word == "Y" || word == "F" || word == "N") {
      Token t = make(Tok::Logical, pos);
      t.value = Value::logical(word == "T" || word == "Y");
      return t;
    }
    if (word == "AND") return make(Tok::Op, pos, ".AND.");
    if (word == "OR") return make(Tok::Op, pos, ".OR.");
    if (word == "NOT") return make(Tok::Op, pos, "!");
    syntax("unknown operator ." + word + ".", pos);
  }

  Token string(std::size_t pos, char close) {
    // There are no escapes: the literal ends at the first matching delimiter, so a text cannot
    // contain its own delimiter. '[' closes with ']'.
    std::size_t end = s_.find(close, i_ + 1);
    if (end == std::string_view::npos) syntax("text literal without its closing delimiter", pos);
    Token t = make(Tok::String, pos);
    t.value = Value::chr(std::string(s_.substr(i_ + 1, end - i_ - 1)));
    i_ = end + 1;
    return t;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

std::vector<Token> tokenize(std::string_view text) { return Lexer(text).run(); }

}  // namespace plat::keyexpr
