// Tree-walking evaluation of compiled key expressions, and the public
// compile/evaluate entry points that put the expression text and the index
// file into every error.
#include <cmath>

#include "platform/base/error.h"
#include "platform/table/keyexpr.h"
#include "platform/table/keyexpr_ast.h"

namespace plat {

namespace keyexpr {

namespace {

bool logicalOperand(const Value& v, const char* op) {
  if (!v.isLogical())
    raise(ErrorKind::TypeMismatch,
          std::string("operator ") + op + " needs a logical operand, got type " + v.typeLetter(),
          "evaluate key expression");
  return v.logical();
}

}  // namespace

Value evaluate(const Node& n, RecordSource& table) {
  switch (n.kind) {
    case NodeKind::Literal:
      return n.literal;
    case NodeKind::Field:
      return table.fieldValue(n.field);
    case NodeKind::Call: {
      std::vector<Value> args;
      args.reserve(n.kids.size());
      for (const auto& k : n.kids) args.push_back(evaluate(*k, table));
      CallContext ctx{table};
      Value v = n.function->call(args, ctx);
      if (v.isChr()) checkTextLength(v.chr().size(), n.function->name.c_str());
      return v;
    }
    case NodeKind::Iif:
      return logicalOperand(evaluate(*n.kids[0], table), "IIF") ? evaluate(*n.kids[1], table)
                                                                : evaluate(*n.kids[2], table);
    case NodeKind::Negate:
    case NodeKind::Plus: {
      Value v = evaluate(*n.kids[0], table);
      if (!v.isNum())
        raise(ErrorKind::TypeMismatch,
              std::string("unary ") + (n.kind == NodeKind::Negate ? "-" : "+") +
                  " needs a number, got type " + v.typeLetter(),
              "evaluate key expression");
      if (n.kind == NodeKind::Plus) return v;
      return Value::num(-v.num(), -1, v.number().decimals);
    }
    case NodeKind::Not:
      return Value::logical(!logicalOperand(evaluate(*n.kids[0], table), ".NOT."));
    case NodeKind::And:
      return Value::logical(logicalOperand(evaluate(*n.kids[0], table), ".AND.") &&
                            logicalOperand(evaluate(*n.kids[1], table), ".AND."));
    case NodeKind::Or:
      return Value::logical(logicalOperand(evaluate(*n.kids[0], table), ".OR.") ||
                            logicalOperand(evaluate(*n.kids[1], table), ".OR."));
    case NodeKind::Binary:
      return applyBinary(n.op, evaluate(*n.kids[0], table), evaluate(*n.kids[1], table));
  }
  return Value();
}

}  // namespace keyexpr

namespace {

[[noreturn]] void rethrow(const RuntimeError& e, const std::string& text, const std::string& file,
                          const std::string& where) {
  ErrorInfo info = e.info();
  info.description += " in key expression \"" + text + "\"" + where;
  if (info.file.empty()) info.file = file;
  throw RuntimeError(std::move(info));
}

}  // namespace

KeyExpression KeyExpression::compile(std::string_view text, const RecordSource& table, std::string file) {
  KeyExpression k;
  k.text_ = std::string(text);
  k.file_ = std::move(file);
  try {
    k.root_ = keyexpr::parse(text, table);
  } catch (const RuntimeError& e) {
    rethrow(e, k.text_.substr(0, kMaxKeyExpressionBytes), k.file_, "");
  }
  return k;
}

Value KeyExpression::evaluate(RecordSource& table) const {
  try {
    return keyexpr::evaluate(*root_, table);
  } catch (const RuntimeError& e) {
    rethrow(e, text_, file_, ", record " + std::to_string(table.recNo()));
  }
}

}  // namespace plat
