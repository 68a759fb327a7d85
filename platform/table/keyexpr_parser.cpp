// Recursive-descent parser of key expressions, one function per precedence
// level (keyexpr.h lists the levels). Binding happens while parsing: a name is
// looked up among the table's fields or the registry at once, so a compiled
// tree never refers to anything unresolved.
#include "platform/base/error.h"
#include "platform/table/keyexpr.h"
#include "platform/table/keyexpr_ast.h"
#include "platform/table/keyexpr_lexer.h"

namespace plat::keyexpr {

namespace {

// Offsets come from the token's pos, the byte where the offending token begins.
[[noreturn]] void syntax(const std::string& what, std::size_t pos) {
  raise(ErrorKind::Syntax, what + " at offset " + std::to_string(pos), "compile key expression");
}

std::unique_ptr<Node> makeNode(NodeKind kind) {
  auto n = std::make_unique<Node>();
  n->kind = kind;
  return n;
}

std::unique_ptr<Node> makeBinary(BinOp op, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
  auto n = makeNode(NodeKind::Binary);
  n->op = op;
  n->kids.push_back(std::move(a));
  n->kids.push_back(std::move(b));
  return n;
}

class Parser {
 public:
  // The token list must end with an End token, as tokenize guarantees; peek and take rely on it.
  Parser(std::vector<Token> tokens, const RecordSource& table) : t_(std::move(tokens)), table_(table) {}

  // The tokens must form one expression. In "NAZIV NAZIV" the first name parses and the second
  // fails here.
  std::unique_ptr<Node> run() {
    auto root = orLevel();
    if (peek().kind != Tok::End) syntax("unexpected text after the expression", peek().pos);
    return root;
  }

 private:
  // Counts nesting on every path that recurses, so that "((((..." or
  // "-------..." cannot overflow the stack.
  struct Depth {
    explicit Depth(Parser& p) : p_(p) {
      // The limit is checked on entry, so it counts open levels. The destructor returns the level
      // on every exit, including when an exception unwinds.
      if (++p_.depth_ > kMaxKeyExpressionDepth) syntax("expression nested too deeply", p_.peek().pos);
    }
    ~Depth() { --p_.depth_; }
    Parser& p_;
  };

  const Token& peek() const { return t_[i_]; }
  // Never advances past End, the last token, so peek stays in range however often a failing path
  // calls take.
  const Token& take() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
  bool isOp(const char* op) const { return peek().kind == Tok::Op && peek().text == op; }

  void expect(Tok kind, const char* what) {
    if (peek().kind != kind) syntax(std::string("expected ") + what, peek().pos);
    take();
  }

  // Lowest precedence and left-associative: A .OR. B .OR. C becomes Or(Or(A, B), C). Only this
  // level, NOT, unary signs, parentheses and calls take a Depth. The binary loops widen the tree
  // without recursing deeper.
  std::unique_ptr<Node> orLevel() {
    Depth d(*this);
    auto left = andLevel();
    while (isOp(".OR.")) {
      take();
      auto n = makeNode(NodeKind::Or);
      n->kids.push_back(std::move(left));
      n->kids.push_back(andLevel());
      left = std::move(n);
    }
    return left;
  }

  std::unique_ptr<Node> andLevel() {
    auto left = notLevel();
    while (isOp(".AND.")) {
      take();
      auto n = makeNode(NodeKind::And);
      n->kids.push_back(std::move(left));
      n->kids.push_back(notLevel());
      left = std::move(n);
    }
    return left;
  }

  // NOT nests by recursion, so each "!" costs one level, and 100 of them in a row exceed the depth
  // limit.
  std::unique_ptr<Node> notLevel() {
    if (isOp("!")) {
      Depth d(*this);
      take();
      auto n = makeNode(NodeKind::Not);
      n->kids.push_back(notLevel());
      return n;
    }
    return relational();
  }

  // Comparisons chain to the left like the other binary levels. The lexer has already merged "<=",
  // "==" and the like into single tokens, so at most one table entry matches.
  std::unique_ptr<Node> relational() {
    static const struct {
      const char* text;
      BinOp op;
    } kOps[] = {
        {"=", BinOp::Eq}, {"==", BinOp::ExactEq}, {"!=", BinOp::Ne}, {"<", BinOp::Lt},
        {">", BinOp::Gt}, {"<=", BinOp::Le},      {">=", BinOp::Ge}, {"$", BinOp::Contains},
    };
    auto left = additive();
    for (;;) {
      const BinOp* found = nullptr;
      for (const auto& o : kOps)
        if (isOp(o.text)) found = &o.op;
      if (!found) return left;
      BinOp op = *found;
      take();
      left = makeBinary(op, std::move(left), additive());
    }
  }

  std::unique_ptr<Node> additive() {
    auto left = multiplicative();
    while (isOp("+") || isOp("-")) {
      BinOp op = take().text == "+" ? BinOp::Add : BinOp::Sub;
      left = makeBinary(op, std::move(left), multiplicative());
    }
    return left;
  }

  std::unique_ptr<Node> multiplicative() {
    auto left = power();
    while (isOp("*") || isOp("/") || isOp("%")) {
      const std::string& t = take().text;
      BinOp op = t == "*" ? BinOp::Mul : t == "/" ? BinOp::Div : BinOp::Mod;
      left = makeBinary(op, std::move(left), power());
    }
    return left;
  }

  // Also left-associative: 2**3**2 is (2**3)**2 = 64.
  std::unique_ptr<Node> power() {
    auto left = unary();
    while (isOp("**")) {
      take();
      left = makeBinary(BinOp::Pow, std::move(left), unary());
    }
    return left;
  }

  // Signs bind tighter than **, so -2**2 is (-2)**2 = 4.
  std::unique_ptr<Node> unary() {
    if (isOp("-") || isOp("+")) {
      Depth d(*this);
      bool minus = take().text == "-";
      auto n = makeNode(minus ? NodeKind::Negate : NodeKind::Plus);
      n->kids.push_back(unary());
      return n;
    }
    return primary();
  }

  std::unique_ptr<Node> primary() {
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number:
      case Tok::String:
      case Tok::Logical: {
        auto n = makeNode(NodeKind::Literal);
        n->literal = take().value;
        return n;
      }
      // A parenthesised group costs two levels: this one and the orLevel inside it.
      case Tok::LParen: {
        Depth d(*this);
        take();
        auto inner = orLevel();
        expect(Tok::RParen, "')'");
        return inner;
      }
      case Tok::Ident:
        return name();
      case Tok::End:
        syntax("expression ends too early", t.pos);
      default:
        break;
    }
    syntax("unexpected token", t.pos);
  }

  // The name before "->" is dropped, so FIELD->X, _FIELD->X and any alias->X all resolve X in this
  // table. An unknown X is UndefinedName even after an alias.
  std::unique_ptr<Node> name() {
    Token id = take();
    if (peek().kind == Tok::LParen) return call(id);
    if (peek().kind == Tok::Arrow) {
      // FIELD->X, _FIELD->X and alias->X all name a field of the keyed table.
      take();
      if (peek().kind != Tok::Ident) syntax("expected a field name after '->'", peek().pos);
      return field(take());
    }
    return field(id);
  }

  std::unique_ptr<Node> field(const Token& id) {
    // The lexer has already upper-cased the name, so field names match in any case. The node keeps
    // the 0-based position, and evaluation reads by position alone.
    int index = table_.fieldIndex(id.text);
    if (index < 0)
      raise(ErrorKind::UndefinedName,
            "the table has no field " + id.text + " (offset " + std::to_string(id.pos) + ")",
            "compile key expression");
    auto n = makeNode(NodeKind::Field);
    n->field = static_cast<std::size_t>(index);
    return n;
  }

  std::unique_ptr<Node> call(const Token& id) {
    Depth d(*this);
    take();  // '('
    std::vector<std::unique_ptr<Node>> args;
    // "F()" has no arguments. Each empty slot between commas, as in "F(,)", gets a Nil literal, so
    // the arity check counts it.
    if (peek().kind != Tok::RParen) {
      for (;;) {
        if (peek().kind == Tok::Comma || peek().kind == Tok::RParen) {
          args.push_back(makeNode(NodeKind::Literal));  // an empty argument is Nil
        } else {
          args.push_back(orLevel());
        }
        if (peek().kind != Tok::Comma) break;
        take();
      }
    }
    expect(Tok::RParen, "')' or ','");
    // IIF and IF are built into the tree rather than looked up. This lets them evaluate only one
    // branch, and no registered function can take their place.
    if (id.text == "IIF" || id.text == "IF") {
      if (args.size() != 3) syntax(id.text + " takes three arguments", id.pos);
      auto n = makeNode(NodeKind::Iif);
      n->kids = std::move(args);
      return n;
    }
    const FunctionEntry* fn = findFunction(id.text);
    if (!fn)
      raise(ErrorKind::UndefinedName,
            "unknown function " + id.text + " (offset " + std::to_string(id.pos) + ")",
            "compile key expression");
    int given = static_cast<int>(args.size());
    // A wrong count is a Syntax error at the name's offset. The message names a single count when
    // minArgs equals maxArgs, and the range otherwise.
    if (given < fn->minArgs || given > fn->maxArgs)
      syntax(id.text + " takes " + std::to_string(fn->minArgs) +
                 (fn->maxArgs != fn->minArgs ? " to " + std::to_string(fn->maxArgs) : std::string()) +
                 " arguments, not " + std::to_string(given),
             id.pos);
    auto n = makeNode(NodeKind::Call);
    n->function = fn;
    n->kids = std::move(args);
    return n;
  }

  std::vector<Token> t_;
  std::size_t i_ = 0;
  int depth_ = 0;
  const RecordSource& table_;
};

}  // namespace

std::unique_ptr<Node> parse(std::string_view text, const RecordSource& table) {
  // The length limit is checked before tokenizing, so an over-long text fails without a token list
  // being built.
  if (text.size() > kMaxKeyExpressionBytes)
    raise(ErrorKind::Syntax,
          "expression of " + std::to_string(text.size()) + " bytes is longer than " +
              std::to_string(kMaxKeyExpressionBytes),
          "compile key expression");
  return Parser(tokenize(text), table).run();
}

}  // namespace plat::keyexpr
