// The compiled form of a key expression: a tree whose field references are
// already bound to field positions and whose calls to registry entries.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/value.h"
#include "platform/table/functions.h"
#include "platform/table/record_source.h"

namespace plat::keyexpr {

enum class NodeKind { Literal, Field, Call, Iif, Negate, Plus, Not, And, Or, Binary };

enum class BinOp { Add, Sub, Mul, Div, Mod, Pow, Eq, ExactEq, Ne, Lt, Gt, Le, Ge, Contains };

struct Node {
  NodeKind kind = NodeKind::Literal;
  Value literal;                           // Literal
  std::size_t field = 0;                   // Field: 0-based position in the table
  const FunctionEntry* function = nullptr;  // Call
  BinOp op = BinOp::Add;                   // Binary
  std::vector<std::unique_ptr<Node>> kids;
};

// Parses and binds; Syntax / UndefinedName errors without the expression text
// (KeyExpression::compile adds it).
std::unique_ptr<Node> parse(std::string_view text, const RecordSource& table);

// Evaluates on the table's current record.
Value evaluate(const Node& node, RecordSource& table);

// The binary operators (keyexpr_ops.cpp).
Value applyBinary(BinOp op, const Value& a, const Value& b);

}  // namespace plat::keyexpr
