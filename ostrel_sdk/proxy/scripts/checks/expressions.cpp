// Primary expressions: literals, indexes, slices and type assertions.
#include <algorithm>

#include "ostrel_sdk/proxy/scripts/checks/checker.h"

namespace ostrel::scripts {
namespace {

bool PointsToArray(const Type* type) {
  return type->kind == Kind::kPointer && type->element->kind == Kind::kArray;
}

}  // namespace

// Anything that may stand where an expression does, types and packages included.
Operand Checker::Expression(const Node& node) {
  const Visit visit(*this, node);
  switch (node.form) {
    case Form::kName:
      return Lookup(node.text);
    case Form::kNumber:
    case Form::kRune:
    case Form::kString:
      return Literal(node);
    case Form::kComposite:
      return Composite(node, nullptr);
    case Form::kClosure:
      return Closure(node);
    case Form::kSelector:
      return Selector(node);
    case Form::kIndex:
      return Index(node);
    case Form::kSlice:
      return Slice(node);
    case Form::kAssertion:
      return Assertion(node);
    case Form::kCall:
      return Call(node);
    case Form::kUnary:
      return Unary(node);
    case Form::kBinary: {
      Operand left = Value(*node.x);
      return Binary(node.text, std::move(left), Value(*node.y));
    }
    default:
      return {Mode::kType, TypeLiteral(node)};
  }
}

Operand Checker::Value(const Node& node) {
  Operand operand = Expression(node);
  const Override at(at_, node.at);
  ValueType(operand);
  return operand;
}

Operand Checker::Literal(const Node& node) {
  if (node.form == Form::kString)
    return {.mode = Mode::kConstant, .type = untyped_string_, .constant = node.text};
  const std::optional<Constant> number = ParseNumber(node.text);
  if (!number) Reject("invalid number {:.40}", node.text);
  const Type* type = std::holds_alternative<double>(*number) ? untyped_float_ : untyped_int_;
  return {
      .mode = Mode::kConstant, .type = node.form == Form::kRune ? untyped_rune_ : type, .constant = *number};
}

Operand Checker::Dereference(Operand pointer) {
  const Type* type = ValueType(pointer);
  if (type->kind != Kind::kPointer) Reject("cannot dereference {}", type->name);
  return {Mode::kVariable, type->element, Load(std::move(pointer))};
}

Operand Checker::Index(const Node& node) {
  Operand whole = Value(*node.x);
  if (PointsToArray(whole.type)) whole = Dereference(std::move(whole));
  const Type* type = whole.type;
  if (type->kind == Kind::kMap) {
    Code code = Load(std::move(whole)) + LoadAs(Value(*node.y), type->key);
    return {.mode = Mode::kMapEntry, .type = type->element, .code = std::move(code), .map = type};
  }
  const Code locate = LoadInteger(Value(*node.y)) + Do(Op::kElement, type);
  if (type->kind == Kind::kArray)
    return Part(std::move(whole), type->element, Do(Op::kAsSlice, type->length) + locate);
  if (type->kind == Kind::kSlice) return {Mode::kVariable, type->element, Load(std::move(whole)) + locate};
  if (type->kind != Kind::kString) Reject("cannot index {}", type->name);
  return {Mode::kValue, byte_, Load(std::move(whole)) + locate};
}

Operand Checker::Slice(const Node& node) {
  Operand whole = Value(*node.x);
  if (PointsToArray(whole.type)) whole = Dereference(std::move(whole));
  if (whole.type->kind == Kind::kArray && whole.mode == Mode::kVariable) {
    whole = {Mode::kValue, types_.SliceOf(whole.type->element),
             whole.code + Do(Op::kAsSlice, whole.type->length)};
  }
  const Type* type = DefaultType(whole);
  const bool has_max = node.list.size() == 3;
  if (type->kind != Kind::kSlice && (type->kind != Kind::kString || has_max))
    Reject("cannot slice {}", type->name);
  Code code = Load(std::move(whole));
  for (const Node* bound : node.list) code += bound ? LoadInteger(Value(*bound)) : Do(Op::kZero, 1);
  if (!has_max) code += Do(Op::kZero, 1);
  return {Mode::kValue, type, std::move(code) + Do(Op::kSlice, node.list[1] != nullptr, has_max, type)};
}

Operand Checker::Assertion(const Node& node) {
  if (!node.y) Reject("use of .(type) outside a type switch");
  Operand subject = Value(*node.x);
  const Type* type = AssertedType(subject.type, *node.y);
  return {Mode::kAsserted, type, Load(std::move(subject))};
}

const Type* Checker::AssertedType(const Type* interface, const Node& node) {
  if (interface->kind != Kind::kInterface) Reject("{} is not an interface", interface->name);
  const Type* type = TypeOf(node);
  if (type->kind != Kind::kInterface && !IsAssignable(type, interface)) {
    Reject("{} does not implement {}", type->name, interface->name);
  }
  return type;
}

// `type` is what the literal around this one expects; it counts when this one names none.
Operand Checker::Composite(const Node& node, const Type* type) {
  const bool counts_itself = node.x && node.x->form == Form::kArrayType && !node.x->x;
  if (node.x) type = counts_itself ? types_.SliceOf(TypeOf(*node.x->y)) : TypeOf(*node.x);
  if (type->kind == Kind::kStruct) return {Mode::kValue, type, StructLiteral(node, type)};
  if (type->kind == Kind::kMap) return {Mode::kValue, type, MapLiteral(node, type)};
  if (type->kind != Kind::kSlice && type->kind != Kind::kArray) Reject("invalid literal type {}", type->name);

  int64_t length = 0;
  const Code fill = ListLiteral(node, type->element, length);
  if (counts_itself) type = types_.Of({.kind = Kind::kArray, .element = type->element, .length = length});
  if (type->kind == Kind::kSlice) {
    return {Mode::kValue, type,
            Do(Op::kNew, length * SizeOf(type->element)) + fill + Do(Op::kAsSlice, length)};
  }
  if (length > type->length) Reject("too many values for {}", type->name);
  return {Mode::kValue, type, Do(Op::kNew, SizeOf(type)) + fill + Do(Op::kLoad, SizeOf(type))};
}

Code Checker::Element(const Node& node, const Type* type) {
  const Visit visit(*this, node);
  if (node.form != Form::kComposite || node.x) return LoadAs(Value(node), type);
  if (type->kind != Kind::kPointer) return Composite(node, type).code;
  return Composite(node, type->element).code + Do(Op::kBox, SizeOf(type->element));
}

Code Checker::StructLiteral(const Node& node, const Type* type) {
  Code code = Do(Op::kNew, SizeOf(type));
  const bool keyed = node.list.empty() || node.list[0]->form == Form::kKeyValue;
  if (!keyed && node.list.size() != type->members.size()) Reject("wrong number of values for {}", type->name);
  std::set<const Member*> given;
  for (const Node* item : node.list) {
    const Visit visit(*this, *item);
    if ((item->form == Form::kKeyValue) != keyed) Reject("mixture of field:value and value elements");
    const std::string name =
        keyed ? item->x->text : std::string(WithoutPackage(type->members[given.size()].name));
    const auto field = keyed ? std::ranges::find(type->members, MemberName(name), &Member::name)
                             : type->members.begin() + std::ssize(given);
    Spend(type->members.size() / 8);
    if (field == type->members.end() || field->name != MemberName(name) ||
        (keyed && item->x->form != Form::kName)) {
      Reject("unknown field {} in {}", name, type->name);
    }
    if (!given.insert(&*field).second) Reject("duplicate field {}", name);
    code += Do(Op::kDuplicate) + Do(Op::kOffset, field->offset) +
            Element(keyed ? *item->y : *item, field->type) + Do(Op::kStore, SizeOf(field->type));
  }
  return std::move(code) + Do(Op::kLoad, SizeOf(type));
}

// The code stores the elements through the pointer on the stack, and leaves it there.
Code Checker::ListLiteral(const Node& node, const Type* element, int64_t& length) {
  const int64_t size = SizeOf(element);
  Code code;
  int64_t index = 0;
  for (const Node* item : node.list) {
    const bool keyed = item->form == Form::kKeyValue;
    if (keyed) index = ConstantIndex(*item->x);
    code += Do(Op::kDuplicate) + Do(Op::kOffset, index * size) + Element(keyed ? *item->y : *item, element) +
            Do(Op::kStore, size);
    length = std::max(length, ++index);
  }
  return code;
}

Code Checker::MapLiteral(const Node& node, const Type* type) {
  Code code = Do(Op::kMakeMap);
  for (const Node* item : node.list) {
    if (item->form != Form::kKeyValue) throw SourceError{item->at, "missing key in map literal"};
    code += Do(Op::kDuplicate) + Element(*item->x, type->key) + Do(Op::kMapInsert, type) +
            Element(*item->y, type->element) + Do(Op::kStore, SizeOf(type->element));
  }
  return code;
}

}  // namespace ostrel::scripts
