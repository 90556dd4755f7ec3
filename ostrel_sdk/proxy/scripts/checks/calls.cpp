// Calls of functions and of built-in functions; `go` and `defer`.
#include "ostrel_sdk/proxy/scripts/checks/checker.h"

namespace ostrel::scripts {

Operand Checker::Call(const Node& node) {
  Operand callee = Expression(*node.x);
  if (callee.mode == Mode::kBuiltin) return Builtin(callee.symbol->name, node);
  if (callee.mode != Mode::kType) return CallFunction(std::move(callee), node);
  if (node.list.size() != 1 || node.flag) Reject("a conversion takes one value");
  Operand result = Convert(Value(*node.list[0]), callee.type);
  // Keeps `defer T(f())` from passing for a call of f.
  if (!result.IsConstant()) result.code += Do(Op::kDrop);
  return result;
}

Operand Checker::CallFunction(Operand callee, const Node& node) {
  const Type* type = ValueType(callee);
  if (type->kind != Kind::kFunc) Reject("cannot call {}", type->name);
  Operands arguments;
  if (node.list.size() == 1) {
    Operand only = Expression(*node.list[0]);
    const bool is_tuple = only.type && only.type->kind == Kind::kTuple && only.type != nothing_;
    const size_t count = is_tuple ? only.type->members.size() : 1;
    arguments = Unpack(std::move(only), count);
  } else {
    arguments = Unpack(node.list, node.list.size());
  }

  const std::vector<Member>& parameters = type->parameters->members;
  const bool packs = type->variadic && !node.flag;
  const size_t fixed = parameters.size() - packs;
  if (node.flag && !type->variadic) Reject("cannot use ... with {}", type->name);
  if (arguments.size() < fixed || (arguments.size() > fixed && !packs)) {
    Reject("wrong number of arguments for {}", type->name);
  }
  Code code = Load(std::move(callee));
  for (size_t i = 0; i < fixed; ++i) code += LoadAs(std::move(arguments[i]), parameters[i].type);
  if (packs) code += Pack(std::span(arguments).subspan(fixed), parameters.back().type->element);
  const std::vector<Member>& results = type->results->members;
  return {Mode::kValue, results.size() == 1 ? results[0].type : type->results,
          std::move(code) + Do(Op::kCall, SizeOf(type->parameters))};
}

Code Checker::Pack(std::span<Operand> values, const Type* element) {
  if (values.empty()) return Do(Op::kZero, 1);
  Code code;
  for (Operand& value : values) code += LoadAs(std::move(value), element);
  return std::move(code) + Do(Op::kBox, std::ssize(values) * SizeOf(element)) +
         Do(Op::kAsSlice, std::ssize(values));
}

Operand Checker::Builtin(const std::string& name, const Node& node) {
  const auto takes = [&](size_t least, size_t most) {
    if (node.list.size() < least || node.list.size() > most || (node.flag && name != "append")) {
      Reject("wrong number of arguments for {}", name);
    }
  };
  if (name == "print" || name == "println") {
    return CallFunction(Use(*packages_.at("internal/runtime").scope.names.at("Print")), node);
  }
  if (name == "make") {
    takes(1, 3);
    return Make(node);
  }
  if (name == "new") {
    takes(1, 1);
    const Type* type = TypeOf(*node.list[0]);
    return {Mode::kValue, types_.PointerTo(type), Do(Op::kNew, SizeOf(type))};
  }
  if (name == "recover") {
    takes(0, 0);
    return {Mode::kValue, any_, Do(Op::kRecover)};
  }

  takes(1, node.list.size());
  Operands arguments = Unpack(node.list, node.list.size());
  Operand& first = arguments[0];
  const Type* type = first.type;
  if (name == "append") return Append(std::move(arguments), node.flag);
  if (name == "min" || name == "max") {
    if (!type->IsOrdered()) Reject("invalid argument {} for {}", type->name, name);
    for (Operand& next : std::span(arguments).subspan(1))
      first = Binary(name, std::move(first), std::move(next));
    return first.IsConstant() ? first : Operand{Mode::kValue, first.type, Load(first)};
  }
  const size_t count = name == "copy" || name == "delete" ? 2 : 1;
  takes(count, count);
  if (name == "len" || name == "cap") return Length(std::move(first), name == "cap");

  // The rest is one instruction after the arguments, whose size it notes in b for Launch.
  if (name == "panic") return {Mode::kValue, nothing_, LoadAs(first, any_) + Do(Op::kPanic, 0, 1)};
  if (name == "close" && type->sends) return {Mode::kValue, nothing_, Load(first) + Do(Op::kClose, 0, 1)};
  if (name == "copy" && type->kind == Kind::kSlice) {
    return {Mode::kValue, int_, Load(first) + LoadSource(arguments[1], type) + Do(Op::kCopy, 0, 2, type)};
  }
  if (name != "delete" || type->kind != Kind::kMap) Reject("invalid argument {} for {}", type->name, name);
  return {Mode::kValue, nothing_,
          Load(first) + LoadAs(arguments[1], type->key) + Do(Op::kMapDelete, 0, 1 + SizeOf(type->key), type)};
}

Operand Checker::Make(const Node& node) {
  const Type* type = TypeOf(*node.list[0]);
  const size_t sizes = node.list.size() - 1;
  Code code;
  for (const Node* size : std::span(node.list).subspan(1)) code += LoadInteger(Value(*size));
  if (type->kind == Kind::kSlice && sizes > 0) {
    if (sizes == 1) code += Do(Op::kDuplicate);
    return {Mode::kValue, type, std::move(code) + Do(Op::kMakeSlice, type)};
  }
  if ((type->kind != Kind::kMap && type->kind != Kind::kChan) || sizes > 1) {
    Reject("cannot make {} with these arguments", type->name);
  }
  if (sizes == 0) code += Do(Op::kZero, 1);
  code += type->kind == Kind::kMap ? Do(Op::kDrop, 1) + Do(Op::kMakeMap) : Do(Op::kMakeChannel);
  return {Mode::kValue, type, std::move(code)};
}

Operand Checker::Length(Operand operand, bool capacity) {
  const Type* type = operand.type;
  const auto known = [&](Integer length) {
    return Operand{.mode = Mode::kConstant, .type = int_, .constant = length};
  };
  const Type* array = type->kind == Kind::kPointer ? type->element : type;
  if (array->kind == Kind::kArray) return known(array->length);
  const bool has_length_only = type->kind == Kind::kString || type->kind == Kind::kMap;
  if (type->kind != Kind::kSlice && type->kind != Kind::kChan && (capacity || !has_length_only)) {
    Reject("invalid argument {} for {}", type->name, capacity ? "cap" : "len");
  }
  if (operand.IsConstant()) return known(std::get<std::string>(operand.constant).size());
  return {Mode::kValue, int_, Load(std::move(operand)) + Do(Op::kLength, capacity, 0, type)};
}

Operand Checker::Append(Operands arguments, bool spread) {
  const Type* type = arguments[0].type;
  if (type->kind != Kind::kSlice || (spread && arguments.size() != 2)) Reject("invalid arguments for append");
  Code code = Load(std::move(arguments[0]));
  code += spread ? LoadSource(std::move(arguments[1]), type)
                 : Pack(std::span(arguments).subspan(1), type->element);
  return {Mode::kValue, type, std::move(code) + Do(Op::kAppend, type)};
}

// What `append` and `copy` read from: a slice of the same elements, or a string in place of bytes.
Code Checker::LoadSource(Operand source, const Type* slice) {
  const Type* type = types_.SliceOf(slice->element);
  if (source.type->kind == Kind::kString && slice->element == byte_)
    source = Convert(std::move(source), type);
  return LoadAs(std::move(source), type);
}

void Checker::Launch(const Node& node) {
  Code code = node.x->form == Form::kCall ? Expression(*node.x).code : Code{};
  if (code.empty()) Reject("{} needs a function call", node.text);
  const Instruction last = code.back();
  code.pop_back();
  int64_t arguments = last.a;
  if (last.op == Op::kPanic || last.op == Op::kClose || last.op == Op::kCopy || last.op == Op::kMapDelete) {
    Emit(Do(Op::kNumber, Wrap({last})));
    arguments = last.b;
  } else if (last.op != Op::kCall) {
    Reject("{} needs a function call", node.text);
  }
  Emit(std::move(code) + Do(node.text == "go" ? Op::kGo : Op::kDefer, arguments));
}

}  // namespace ostrel::scripts
