// Tree-walking evaluation of compiled key expressions, and the public
// compile/evaluate entry points that put the expression text and the index
// file into every error.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/base/error.h"
#include "platform/table/codepage.h"
#include "platform/table/keyexpr.h"
#include "platform/table/keyexpr_ast.h"

namespace plat {

namespace keyexpr {

namespace {

// Every logical operator and IIF passes its operand through here. A non-logical value therefore
// always becomes a TypeMismatch naming the operator and the value's type letter; it is never read
// as false.
bool logicalOperand(const Value& v, const char* op) {
  if (!v.isLogical())
    raise(ErrorKind::TypeMismatch,
          std::string("operator ") + op + " needs a logical operand, got type " + v.typeLetter(),
          "evaluate key expression");
  return v.logical();
}

}  // namespace

// Walks the bound tree recursively on the table's current record. Leaves yield a literal or a
// field read by position, and inner nodes evaluate their children before combining them. Errors
// leave here bare; KeyExpression::evaluate adds the expression text, the file and the record.
Value evaluate(const Node& n, RecordSource& table) {
  switch (n.kind) {
    case NodeKind::Literal:
      return n.literal;
    case NodeKind::Field:
      return table.fieldValue(n.field);
    case NodeKind::Call: {
      // Arguments on the stack: a call per record must not cost an allocation.
      constexpr std::size_t kInline = 4;
      const std::size_t count = n.kids.size();
      std::array<Value, kInline> inlineArgs;
      // For four arguments or fewer the vector stays empty and allocates nothing. With five or
      // more, its heap buffer is used instead of the array.
      std::vector<Value> moreArgs(count > kInline ? count : 0);
      Value* args = count > kInline ? moreArgs.data() : inlineArgs.data();
      for (std::size_t i = 0; i < count; ++i) args[i] = evaluate(*n.kids[i], table);
      CallContext ctx{table};
      Value v = n.function->call(std::span<const Value>(args, count), ctx);
      // The check sits here so that any function's text result is held to the text limit, whether
      // the function is built in or registered by the application. A failure names the function.
      if (v.isChr()) checkTextLength(v.chr().size(), n.function->name.c_str());
      return v;
    }
    case NodeKind::Iif:
      // Only the chosen branch is evaluated, so IIF(.T., 'ok', STR(1/0)) yields 'ok' and raises no
      // division error.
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
      // Unary plus returns the value untouched, width and decimals included. Negation keeps only
      // the decimals.
      if (n.kind == NodeKind::Plus) return v;
      return Value::num(-v.num(), -1, v.number().decimals);
    }
    case NodeKind::Not:
      return Value::logical(!logicalOperand(evaluate(*n.kids[0], table), ".NOT."));
    // The && and || short-circuit. When the left side decides the result, the right side is
    // neither evaluated nor type-checked.
    case NodeKind::And:
      return Value::logical(logicalOperand(evaluate(*n.kids[0], table), ".AND.") &&
                            logicalOperand(evaluate(*n.kids[1], table), ".AND."));
    case NodeKind::Or:
      return Value::logical(logicalOperand(evaluate(*n.kids[0], table), ".OR.") ||
                            logicalOperand(evaluate(*n.kids[1], table), ".OR."));
    case NodeKind::Binary:
      return applyBinary(n.op, evaluate(*n.kids[0], table), evaluate(*n.kids[1], table));
  }
  // Reached only for a kind outside the enumeration, since every listed kind returns inside the
  // switch.
  return Value();
}

}  // namespace keyexpr

namespace {

// Copies the error and appends the quoted expression and the where suffix to its description. It
// sets the file only when the error named none, then throws the copy. Being [[noreturn]] lets
// callers end without a return.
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
    // Parse errors quote at most kMaxKeyExpressionBytes of the text, so an over-long expression
    // refused by parse does not land whole in the message. No record is named because nothing has
    // been evaluated yet.
    rethrow(e, k.text_.substr(0, kMaxKeyExpressionBytes), k.file_, "");
  }
  const keyexpr::Node& root = *k.root_;
  auto isCharacterField = [&](const keyexpr::Node& n) {
    return n.kind == keyexpr::NodeKind::Field && table.field(n.field).type == 'C';
  };
  // Classifies the tree for writeCharacterKey. The direct forms are a bare character field,
  // built-in UPPER of one, or a one-argument function with a keyOfText hook applied to one.
  // Anything else, such as UPPER(UPPER(NAZIV)) or UPPER(NAZIV)+'x', leaves direct_ at None, and
  // its keys come from evaluate.
  if (isCharacterField(root)) {
    k.direct_ = Direct::Field;
    k.directField_ = root.field;
  } else if (root.kind == keyexpr::NodeKind::Call && root.function == findFunction("UPPER") &&
             root.function->builtIn && root.kids.size() == 1 && isCharacterField(*root.kids[0])) {
    // UPPER is recognised by registry entry plus the builtIn flag, and it is tested before the
    // keyOfText branch, so UPPER of a field takes this path.
    k.direct_ = Direct::UpperField;
    k.directField_ = root.kids[0]->field;
  } else if (root.kind == keyexpr::NodeKind::Call && root.function && root.function->keyOfText &&
             root.kids.size() == 1 && isCharacterField(*root.kids[0])) {
    k.direct_ = Direct::TextFunctionOfField;
    k.directField_ = root.kids[0]->field;
    k.directFunction_ = root.function;
  }
  return k;
}

// Writes exactly size bytes straight from the stored field bytes, without building a Value: the
// first min(size, field length) bytes, then blanks. For a 10-byte field, a size-4 key gets the
// first 4 bytes and a size-14 key gets 4 trailing blanks. It returns false, with out untouched,
// when the form is not direct, the source has no stored bytes, or the text function refuses.
bool KeyExpression::writeCharacterKey(RecordSource& table, std::uint8_t* out, std::size_t size) const {
  if (direct_ == Direct::None) return false;
  const std::uint8_t* stored = table.storedField(directField_);
  if (stored == nullptr) return false;
  const std::size_t length = static_cast<std::size_t>(table.field(directField_).len);
  std::size_t n = std::min(size, length);
  if (direct_ == Direct::TextFunctionOfField) {
    // The function sees the whole field, as its call would; the key takes the start.
    std::array<std::uint8_t, 256> result;
    // A field longer than the 256-byte scratch buffer falls back to evaluation.
    if (length > result.size() || !directFunction_->keyOfText(stored, length, result.data())) return false;
    std::memcpy(out, result.data(), n);
  } else if (direct_ == Direct::Field) {
    std::memcpy(out, stored, n);
  } else {
    // Only the n copied bytes are upper-cased. The page is read on every call, so keys follow a
    // page change made after compile.
    upperInto(processCodePage(), stored, n, out);  // UPPER() works under the process page
  }
  std::memset(out + n, ' ', size - n);
  return true;
}

Value KeyExpression::evaluate(RecordSource& table) const {
  try {
    return keyexpr::evaluate(*root_, table);
  } catch (const RuntimeError& e) {
    // Evaluation errors also name the record that was current when they failed.
    rethrow(e, text_, file_, ", record " + std::to_string(table.recNo()));
  }
}

}  // namespace plat
