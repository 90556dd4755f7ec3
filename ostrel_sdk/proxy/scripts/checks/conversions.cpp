// From operands to code: loading values, assignability, conversions, and lists of values.
#include <algorithm>
#include <bit>

#include "ostrel_sdk/proxy/scripts/checks/checker.h"
#include "ostrel_sdk/proxy/scripts/syntax/runes.h"

namespace ostrel::scripts {

// Turns checked operands into code that leaves their values on the stack. An operand says where a
// value comes from, and Load adds the instructions that fetch it. LoadAs brings a value to a known
// type: it settles untyped operands through Typed, asks IsAssignable, then loads. Convert applies
// the wider rules of explicit conversions and falls back to LoadAs. Keep and Unpack move values
// into temporaries of the current body; the code is only returned, so callers must emit it in the
// right order.
Code Checker::Do(Op op, int64_t a, int64_t b, const Type* type) {
  // Charged for each instruction made, whether or not it is emitted later. The source line is
  // recorded only for the package with an empty path.
  Spend(1);
  return {{op, a, b, type, package_ && package_->path.empty() ? at_.line : 0}};
}

int64_t Checker::Intern(const std::string& text) {
  // The number is taken before the text is appended, so it is the index that push_back fills: with
  // 3 strings stored, a new one gets 3.
  const auto [known, is_new] = strings_.try_emplace(text, std::ssize(program_.strings));
  if (is_new) program_.strings.push_back(text);
  return known->second;
}

// The type of an operand that has to be a single value.
const Type* Checker::ValueType(const Operand& operand) const {
  // Comes first because Use gives packages and builtins a symbol but no type, and the checks below
  // read the type.
  if (operand.symbol) Reject("{} is not a value", operand.symbol->name);
  if (operand.mode == Mode::kType) Reject("{} is a type, not a value", operand.type->name);
  if (operand.type == nothing_) Reject("a call without result is used as a value");
  if (operand.type->kind == Kind::kTuple) Reject("multiple values {} in place of one", operand.type->name);
  if (operand.type->kind == Kind::kIncomplete) Reject("invalid recursive type {}", operand.type->name);
  return operand.type;
}

const Type* Checker::DefaultType(const Operand& operand) const {
  const Type* type = ValueType(operand);
  if (type == nil_) Reject("use of untyped nil");
  if (type == untyped_bool_) return bool_;
  if (type == untyped_int_) return int_;
  if (type == untyped_rune_) return rune_;
  if (type == untyped_float_) return float_;
  return type == untyped_string_ ? string_ : type;
}

Code Checker::Load(Operand operand) {
  const int64_t size = SizeOf(ValueType(operand));
  Code code = std::move(operand.code);
  switch (operand.mode) {
    case Mode::kVariable:
      return std::move(code) + Do(Op::kLoad, size);
    case Mode::kMapEntry:
      code += Do(Op::kMapFind, operand.map);
      [[fallthrough]];
    case Mode::kReceived:
      // kTryLoad leaves a flag on top of the value. A single value has no use for it, while Unpack
      // keeps both.
      return std::move(code) + Do(Op::kTryLoad, size) + Do(Op::kDrop, 1);
    case Mode::kAsserted:
      return std::move(code) + Do(Op::kAssert, true, 0, operand.type);
    case Mode::kConstant:
      break;
    default:
      return code;
  }
  const Constant value = Typed(operand, DefaultType(operand)).constant;
  if (const auto* text = std::get_if<std::string>(&value)) return Do(Op::kString, Intern(*text));
  if (const auto* real = std::get_if<double>(&value)) return Do(Op::kNumber, std::bit_cast<int64_t>(*real));
  if (const auto* truth = std::get_if<bool>(&value)) return Do(Op::kNumber, *truth);
  return Do(Op::kNumber, static_cast<int64_t>(std::get<Integer>(value)));
}

// Gives a type to what has none yet: a constant, nil, a comparison, or a constant shifted by a variable.
Operand Checker::Typed(Operand operand, const Type* target) {
  const Type* from = std::exchange(operand.type, target);
  if (operand.IsConstant()) {
    std::optional<Constant> value = Represent(operand.constant, *target);
    if (!value) Reject("cannot use this {} constant as {}", from->name, target->name);
    operand.constant = std::move(*value);
  } else if (from->IsInteger() && target->IsInteger()) {
    // The type of a value like 1 << n comes from its destination, so the conversion has to happen
    // at run time.
    operand.code += Do(Op::kConvert, target->id, 0, from);
  } else if (from == nil_ ? !target->HasNil() : from->kind != target->kind) {
    Reject("cannot use {} as {}", from->name, target->name);
  }
  return operand;
}

bool Checker::IsAssignable(const Type* from, const Type* to) {
  if (from == to) return true;
  if (to->kind == Kind::kInterface) {
    CollectMethods(from);
    Spend(to->members.size());
    return !from->Missing(*to);
  }
  // Two different named types do not mix, even with equal structure: given type A []int and type B
  // []int, a plain []int fits A, but a B does not.
  if (from->named && to->named) return false;
  if (from->underlying == to->underlying) return true;
  return from->kind == Kind::kChan && to->kind == Kind::kChan && from->sends && from->receives &&
         from->element == to->element;
}

Code Checker::LoadAs(Operand operand, const Type* target) {
  const bool to_interface = target->kind == Kind::kInterface;
  if (ValueType(operand)->untyped) {
    // An interface gives a constant no type of its own, so 1 becomes an int first. Only nil takes
    // the interface type itself.
    const Type* type = to_interface && operand.type != nil_ ? DefaultType(operand) : target;
    operand = Typed(std::move(operand), type);
  }
  const Type* from = operand.type;
  if (!IsAssignable(from, target)) {
    if (!to_interface) Reject("cannot use {} as {}", from->name, target->name);
    // Missing finds a method here, since an interface target fails IsAssignable only when one is
    // missing.
    Reject("{} does not implement {} (missing method {})", from->name, target->name,
           WithoutPackage(from->Missing(*target)->name));
  }
  Code code = Load(std::move(operand));
  if (to_interface && from->kind != Kind::kInterface) code += Do(Op::kToInterface, from);
  return code;
}

Code Checker::LoadInteger(Operand operand) {
  // A constant passes if it is a whole number that fits int, so 2.0 will do and 2.5 will not.
  if (ValueType(operand)->untyped) return LoadAs(std::move(operand), int_);
  if (!operand.type->IsInteger()) Reject("expected an integer, found {}", operand.type->name);
  return Load(std::move(operand));
}

Operand Checker::Convert(Operand operand, const Type* target) {
  const Type* from = ValueType(operand);
  if (operand.IsConstant() && target->IsBasic()) {
    if (from->IsInteger() && target->kind == Kind::kString) {
      // The integer is taken as a rune, so string(65) gives "A" and not "65".
      operand.constant = EncodeRune(static_cast<int64_t>(std::get<Integer>(operand.constant)));
    }
    return Typed(std::move(operand), target);
  }
  const auto is_text = [&](const Type* type) {
    return type->kind == Kind::kSlice &&
           (type->element->underlying == byte_ || type->element->underlying == rune_);
  };
  if ((from->IsNumeric() && target->IsNumeric()) || (from->kind == Kind::kString && is_text(target)) ||
      (target->kind == Kind::kString && (from->IsInteger() || is_text(from)))) {
    return {Mode::kValue, target, Load(std::move(operand)) + Do(Op::kConvert, target->id, 0, from)};
  }
  const bool same_pointee = from->kind == Kind::kPointer && target->kind == Kind::kPointer &&
                            IdenticalIgnoringTags(from->element->underlying, target->element->underlying);
  // The layout is the same on both sides, so the value is loaded unchanged and only its type
  // differs.
  if (same_pointee || IdenticalIgnoringTags(from->underlying, target->underlying))
    return {Mode::kValue, target, Load(std::move(operand))};
  return {Mode::kValue, target, LoadAs(std::move(operand), target)};
}

// Conversions look through tags, which leave a struct's layout as it is.
bool Checker::IdenticalIgnoringTags(const Type* a, const Type* b, int depth) {
  constexpr int kMaxDepth = 50;
  if (a == b) return true;
  // Named types match only as the same object, which the line above has caught, so the walk stops
  // at them. Unnamed types nested beyond the depth limit count as different.
  if (!a || !b || a->named || b->named || a->kind != b->kind || a->length != b->length || depth > kMaxDepth)
    return false;
  Spend(1);
  switch (a->kind) {
    case Kind::kStruct:
      return std::ranges::equal(a->members, b->members, [&](const Member& x, const Member& y) {
        return x.name == y.name && x.embedded == y.embedded &&
               IdenticalIgnoringTags(x.type, y.type, depth + 1);
      });
    case Kind::kPointer:
    case Kind::kSlice:
    case Kind::kArray:
      return IdenticalIgnoringTags(a->element, b->element, depth + 1);
    case Kind::kMap:
      return IdenticalIgnoringTags(a->key, b->key, depth + 1) &&
             IdenticalIgnoringTags(a->element, b->element, depth + 1);
    default:
      return false;
  }
}

// Makes `code` put the value that it leaves into a temporary, and gives an operand that reads it.
Operand Checker::Keep(Code& code, const Type* type) {
  const int64_t size = SizeOf(type);
  // Slots are reserved and not given back, so temporaries do not overlap: with 5 locals and a size
  // of 2, it takes 5 and 6 and leaves locals at 7.
  const int64_t local = std::exchange(body_->locals, body_->locals + size);
  code += Do(Op::kSetLocal, local, size);
  return {Mode::kValue, type, Do(Op::kGetLocal, local, size)};
}

// The right side of an assignment. The operands have to be loaded in order, each once.
Operands Checker::Unpack(const Nodes& nodes, size_t wanted) {
  if (nodes.size() == 1) return Unpack(Expression(*nodes[0]), wanted);
  if (nodes.size() != wanted) Reject("expected {} values, found {}", wanted, nodes.size());
  Operands values;
  for (const Node* node : nodes) values.push_back(Value(*node));
  return values;
}

Operands Checker::Unpack(Operand operand, size_t wanted) {
  if (wanted == 1) {
    ValueType(operand);
    return {std::move(operand)};
  }
  Code code = std::move(operand.code);
  // Starts as the pair that a map entry, a receive or an assertion gives; the branches below
  // change it for anything else.
  std::vector<const Type*> types{operand.type, untyped_bool_};
  if (operand.mode == Mode::kMapEntry) code += Do(Op::kMapFind, operand.map);
  if (operand.mode == Mode::kMapEntry || operand.mode == Mode::kReceived) {
    code += Do(Op::kTryLoad, SizeOf(operand.type));
  } else if (operand.mode == Mode::kAsserted) {
    code += Do(Op::kAssert, operand.type);
  } else if (operand.mode == Mode::kValue && operand.type->kind == Kind::kTuple) {
    types.clear();
    for (const Member& item : operand.type->members) types.push_back(item.type);
  } else {
    types.pop_back();
  }
  if (types.size() != wanted || types.empty()) Reject("expected {} values, found {}", wanted, types.size());
  Operands values(wanted);
  // The last value is on top of the stack, so storing goes from last to first.
  for (size_t i = wanted; i-- > 0;) values[i] = Keep(code, types[i]);
  // The first operand carries the whole computation and the others just read temporaries, so
  // loading another one before it would read slots that are not filled yet.
  values[0].code = std::move(code) + values[0].code;
  return values;
}

}  // namespace ostrel::scripts
