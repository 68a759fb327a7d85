// Tokens of the key-expression language (see keyexpr.h for the language).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/value.h"

namespace plat::keyexpr {

enum class Tok {
  End,
  Ident,    // text: the name, upper-cased
  String,   // value: the literal's bytes
  Number,   // value: the number, decimals as written
  Logical,  // value: .T./.Y. true, .F./.N. false
  Op,       // text: "+", "-", "*", "/", "%", "**" ("^" too), "=", "==", "!=" ("<>", "#" too),
            //       "<", ">", "<=", ">=", "$", "!" (".NOT." too), ".AND.", ".OR."
  LParen,
  RParen,
  Comma,
  Arrow,  // "->"
};

struct Token {
  Tok kind = Tok::End;
  std::string text;
  Value value;
  std::size_t pos = 0;  // byte offset in the expression, for messages
};

// Splits the whole text; a byte that starts no token is a Syntax error naming
// its offset. The last token is End.
std::vector<Token> tokenize(std::string_view text);

}  // namespace plat::keyexpr
