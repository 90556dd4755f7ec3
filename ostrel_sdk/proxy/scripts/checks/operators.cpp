// Unary and binary operators.
#include "ostrel_sdk/proxy/scripts/checks/checker.h"

namespace ostrel::scripts {
namespace {

struct Rule {
  Operator op;
  bool (Type::*applies)() const;
  bool compares = false;
};

const std::map<std::string_view, Rule> kRules = {
    {"+", {Operator::kAdd, &Type::IsOrdered}},
    {"-", {Operator::kSubtract, &Type::IsNumeric}},
    {"*", {Operator::kMultiply, &Type::IsNumeric}},
    {"/", {Operator::kDivide, &Type::IsNumeric}},
    {"%", {Operator::kRemainder, &Type::IsInteger}},
    {"&", {Operator::kAnd, &Type::IsInteger}},
    {"|", {Operator::kOr, &Type::IsInteger}},
    {"^", {Operator::kXor, &Type::IsInteger}},
    {"&^", {Operator::kAndNot, &Type::IsInteger}},
    {"min", {Operator::kMin, &Type::IsOrdered}},
    {"max", {Operator::kMax, &Type::IsOrdered}},
    {"<", {Operator::kLess, &Type::IsOrdered, true}},
    {"<=", {Operator::kLessOrEqual, &Type::IsOrdered, true}},
    {">", {Operator::kGreater, &Type::IsOrdered, true}},
    {">=", {Operator::kGreaterOrEqual, &Type::IsOrdered, true}},
};

}  // namespace

Operand Checker::Unary(const Node& node) {
  if (node.text == "<-") {
    Operand channel = Channel(*node.x, false);
    const Type* element = channel.type->element;
    return {Mode::kReceived, element,
            Load(std::move(channel)) + Do(Op::kZero, 1) + Do(Op::kSelect, 1) + Do(Op::kDrop, 1)};
  }
  Operand operand = Expression(*node.x);
  if (node.text == "*") {
    if (operand.mode == Mode::kType) return {Mode::kType, types_.PointerTo(operand.type)};
    return Dereference(std::move(operand));
  }
  const Type* type = ValueType(operand);
  if (node.text != "&") return Arithmetic(node.text, std::move(operand));
  if (node.x->form == Form::kComposite) {
    operand.code += Do(Op::kBox, SizeOf(type));
  } else if (operand.mode != Mode::kVariable) {
    Reject("cannot take the address of this value");
  }
  return {Mode::kValue, types_.PointerTo(type), std::move(operand.code)};
}

Operand Checker::Arithmetic(std::string_view op, Operand operand) {
  const Type* type = operand.type;
  if (op == "!" ? type->kind != Kind::kBool : !type->IsNumeric())
    Reject("operator {} not defined on {}", op, type->name);
  const auto number = [&](Integer value) {
    return Operand{.mode = Mode::kConstant, .type = untyped_int_, .constant = value};
  };
  if (op == "+") return Binary("*", std::move(operand), number(1));
  if (op == "-" && type->kind == Kind::kFloat) return Binary("*", std::move(operand), number(-1));
  if (op == "-") return Binary("-", number(0), std::move(operand));
  if (op == "^") {
    return Binary("^", std::move(operand),
                  number(type->kind == Kind::kUint ? (Integer{1} << type->bits) - 1 : -1));
  }
  if (!operand.IsConstant()) return {Mode::kValue, type, Load(std::move(operand)) + Do(Op::kNot)};
  operand.constant = !std::get<bool>(operand.constant);
  return operand;
}

// The type that both sides of an operator are brought to.
const Type* Checker::CommonType(const Operand& left, const Operand& right) {
  const Type* a = left.type;
  const Type* b = right.type;
  if (a->untyped && b->untyped) return a->id > b->id ? a : b;
  if (a->untyped || b->untyped) return a->untyped ? b : a;
  if (IsAssignable(a, b)) return b;
  if (!IsAssignable(b, a)) Reject("mismatched types {} and {}", a->name, b->name);
  return a;
}

Operand Checker::Folded(std::string_view op, const Operand& left, const Operand& right, const Type* type) {
  std::optional<Constant> value = Fold(op, left.constant, right.constant);
  if (value) value = Represent(*value, *type);
  if (!value) Reject("constant overflow or division by zero");
  if (const auto* text = std::get_if<std::string>(&*value)) Spend(text->size() / 64);
  return {.mode = Mode::kConstant, .type = type, .constant = std::move(*value)};
}

Operand Checker::Binary(std::string_view op, Operand left, Operand right) {
  if (op == "<<" || op == ">>") return Shift(op, std::move(left), std::move(right));
  if (op == "==") return Equality(std::move(left), std::move(right));
  if (op == "!=") return Arithmetic("!", Equality(std::move(left), std::move(right)));
  const Type* type = CommonType(left, right);
  const auto rule = kRules.find(op);
  const bool is_logical = rule == kRules.end();
  if (is_logical ? type->kind != Kind::kBool : !(type->*rule->second.applies)()) {
    Reject("operator {} not defined on {}", op, type->name);
  }
  const Type* result = !is_logical && rule->second.compares ? untyped_bool_ : type;
  if (left.IsConstant() && right.IsConstant())
    return Folded(op, Typed(left, type), Typed(right, type), result);

  Code code = LoadAs(std::move(left), type);
  const Code second = LoadAs(std::move(right), type);
  if (!is_logical) {
    code += second + Do(Op::kBinary, static_cast<int64_t>(rule->second.op), 0, type);
    return {Mode::kValue, result, std::move(code)};
  }
  code += Do(Op::kDuplicate);
  if (op == "||") code += Do(Op::kNot);
  code += Do(Op::kJumpUnless, std::ssize(second) + 1) + Do(Op::kDrop, 1) + second;
  return {Mode::kValue, result, std::move(code)};
}

Operand Checker::Shift(std::string_view op, Operand left, Operand right) {
  if (left.type == untyped_float_) left = Typed(std::move(left), untyped_int_);
  const Type* type = left.type;
  if (!type->IsInteger()) Reject("operator {} not defined on {}", op, type->name);
  if (left.IsConstant() && right.IsConstant()) return Folded(op, left, Typed(right, untyped_int_), type);
  const bool count_is_signed = right.type->kind != Kind::kUint;
  const Operator shift = op == "<<" ? Operator::kShiftLeft : Operator::kShiftRight;
  return {Mode::kValue, type,
          Load(std::move(left)) + LoadInteger(std::move(right)) +
              Do(Op::kBinary, static_cast<int64_t>(shift), count_is_signed, type)};
}

Operand Checker::Equality(Operand left, Operand right) {
  if (left.type == nil_) std::swap(left, right);
  if (right.type == nil_) {
    if (!left.type->HasNil()) Reject("cannot compare {} with nil", left.type->name);
    return {Mode::kValue, untyped_bool_, Load(std::move(left)) + Do(Op::kIsNil)};
  }
  const Type* type = CommonType(left, right);
  if (left.IsConstant() && right.IsConstant())
    return Folded("==", Typed(left, type), Typed(right, type), untyped_bool_);
  SizeOf(type);
  if (!type->comparable) Reject("cannot compare values of type {}", type->name);
  return {Mode::kValue, untyped_bool_,
          LoadAs(std::move(left), type) + LoadAs(std::move(right), type) + Do(Op::kEqual, type)};
}

Operand Checker::Channel(const Node& node, bool sends) {
  Operand channel = Value(node);
  if (!(sends ? channel.type->sends : channel.type->receives)) {
    Reject("cannot {} {}", sends ? "send to" : "receive from", channel.type->name);
  }
  return channel;
}

}  // namespace ostrel::scripts
