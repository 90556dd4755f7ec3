// Names, and the declarations of constants, types, variables and functions.
#include "ostrel_sdk/proxy/scripts/checks/checker.h"

namespace ostrel::scripts {
namespace {

using Role = Symbol::Role;

// Binds names to symbols and turns declarations into types, constants, globals and functions.
// Declare enters a symbol in the current scope, Lookup searches the scopes outwards, and Use makes
// an operand of the symbol once it is resolved. A local variable's slot holds a reference to its
// storage, which lets closures share the variable. BuildFunction checks a body under its own Body
// and scope, follows its jumps with ReachesEnd to find a missing return, and reports the captured
// variables, which Closure then binds.
bool ReachesEnd(const Code& code) {
  std::vector<bool> seen(code.size() + 1);
  std::vector<size_t> open{0};
  while (!open.empty()) {
    const size_t at = open.back();
    open.pop_back();
    if (at == code.size()) return true;
    if (seen[at]) continue;
    seen[at] = true;
    const Op op = code[at].op;
    // The offset counts from the next instruction: a jump at 4 with offset 3 goes to 8. A
    // conditional jump adds both ways.
    if (op == Op::kJump || op == Op::kJumpUnless) open.push_back(at + 1 + code[at].a);
    if (op != Op::kJump && op != Op::kLeave && op != Op::kPanic) open.push_back(at + 1);
  }
  return false;
}

}  // namespace

Symbol& Checker::Declare(Symbol symbol) {
  // Scopes and captures hold pointers to the stored symbol, so symbols_ must not move its elements
  // when it grows.
  Symbol& declared = symbols_.emplace_back(std::move(symbol));
  const bool has_name = !declared.name.empty() && declared.name != "_";
  if (has_name && !scope_->names.emplace(declared.name, &declared).second) {
    Reject("{} redeclared in this block", declared.name);
  }
  return declared;
}

// The variable is made anew whenever its declaration runs, so each closure keeps the one that it saw.
Symbol& Checker::DeclareVariable(const std::string& name, const Type* type) {
  Symbol& variable = Declare({.name = name, .type = type, .index = body_->locals++, .owner = body_});
  Emit(Do(Op::kNew, SizeOf(type)) + Do(Op::kSetLocal, variable.index, 1));
  return variable;
}

Operand Checker::Lookup(const std::string& name) {
  for (const Scope* scope = scope_; scope; scope = scope->outer) {
    if (const auto found = scope->names.find(name); found != scope->names.end()) return Use(*found->second);
  }
  // Tried after the scopes, so a script's own iota wins, and known only while iota_ is set, as
  // ConstantOf does.
  if (name == "iota" && iota_)
    return {.mode = Mode::kConstant, .type = untyped_int_, .constant = Integer{*iota_}};
  Reject("undefined: {}", name);
}

Operand Checker::Use(Symbol& symbol) {
  Resolve(symbol);
  if (user_ && symbol.declaration) user_->uses.push_back(&symbol);
  switch (symbol.role) {
    case Role::kVariable:
      return {Mode::kVariable, symbol.type,
              symbol.owner ? Do(Op::kGetLocal, LocalOf(symbol, *body_), 1) : Do(Op::kGlobal, symbol.index)};
    case Role::kConstant:
      // The operand gets its own copy of the text, so a long one is charged by length: 640 bytes
      // cost 10.
      if (const auto* text = std::get_if<std::string>(&symbol.constant)) Spend(text->size() / 64);
      if (symbol.type == nil_) return {Mode::kValue, nil_, Do(Op::kZero, 1)};
      return {.mode = Mode::kConstant, .type = symbol.type, .constant = symbol.constant};
    case Role::kType:
      return {Mode::kType, symbol.type};
    case Role::kFunction:
      return {Mode::kValue, symbol.type, Do(Op::kNumber, symbol.index)};
    default:
      return {.mode = symbol.role == Role::kPackage ? Mode::kPackage : Mode::kBuiltin, .symbol = &symbol};
  }
}

int64_t Checker::LocalOf(const Symbol& variable, Body& body) {
  if (variable.owner == &body) return variable.index;
  // A variable of an outer function gets one slot here, reserved at its first use. Code that
  // BuildFunction puts before the body fills it.
  const auto [capture, is_new] = body.captured_at.try_emplace(&variable, body.locals);
  if (is_new) {
    body.captured.push_back(&variable);
    ++body.locals;
  }
  return capture->second;
}

void Checker::DefineType(Symbol& symbol, const Node& spec) {
  if (spec.flag) {
    symbol.type = TypeOf(*spec.x);
    return;
  }
  Type* type = types_.Named(package_->name + "." + spec.text);
  // Set before the right side is resolved, so that a struct can hold a pointer to its own type.
  symbol.type = type;
  const Type* source = TypeOf(*spec.x);
  // Still incomplete means that the definition needs itself before anything is known, as in type T
  // T.
  if (source->kind == Kind::kIncomplete) Reject("invalid recursive type {}", spec.text);
  Spend(source->members.size());
  static_cast<Structure&>(*type) = *source;
  // Skips the names in between: after type A []int and type B A, both have []int as their
  // underlying type.
  type->underlying = source->underlying;
}

Operand Checker::ConstantOf(const Node& spec, size_t index) {
  // The expression comes from init but iota from the spec itself, so specs can share one source: 1
  // << iota gives 8 where iota is 3.
  const Node& source = *spec.init;
  if (source.values.size() != spec.list.size()) Reject("each constant needs one value");
  const Override iota(iota_, spec.iota);
  Operand value = Value(*source.values[index]);
  if (!value.IsConstant()) Reject("the value of {} is not constant", spec.list[index]->text);
  if (!source.x) return value;
  const Type* type = TypeOf(*source.x);
  if (!type->IsBasic() || (!value.type->untyped && value.type != type)) {
    Reject("cannot use {} as {}", value.type->name, type->name);
  }
  return Typed(std::move(value), type);
}

// Resolves all variables of one line together, since one call may give their values.
void Checker::DefineGlobals(const Node& spec) {
  const std::vector<Symbol*>& line = package_->lines.at(&spec);
  for (Symbol* variable : line) {
    // The whole line is marked before its values are checked, so a value that leads back to one of
    // these names meets a symbol still being resolved.
    variable->state = Symbol::State::kResolving;
    // The initializer is stored with user_ alone, so a use of any variable on the line has to lead
    // there.
    variable->uses.push_back(user_);
  }
  const Type* declared = spec.x ? TypeOf(*spec.x) : nullptr;
  Operands values = spec.values.empty() ? Operands{} : Unpack(spec.values, line.size());
  Operands targets;
  for (Symbol* variable : line) {
    variable->type = declared ? declared : DefaultType(values[targets.size()]);
    variable->index = std::ssize(program_.globals);
    variable->state = Symbol::State::kResolved;
    program_.globals.push_back(SizeOf(variable->type));
    targets.push_back(Use(*variable));
  }
  if (values.empty()) return;
  Assign(std::move(targets), std::move(values));
  user_->initializer = Wrap(std::move(body_->code), body_->locals);
}

void Checker::LocalDeclaration(const Node& spec) {
  if (spec.form == Form::kType) {
    // An alias is not in scope of its own definition; a new type is.
    Symbol alias{.name = spec.text, .role = Role::kType};
    DefineType(spec.flag ? alias : Declare(alias), spec);
    if (spec.flag) Declare(alias);
  } else if (spec.form == Form::kConst) {
    // Collected first and declared afterwards, so in const a, b = 1, a the second value is an a
    // from further out.
    std::vector<Symbol> line;
    for (const Node* name : spec.list) {
      const Operand value = ConstantOf(spec, line.size());
      line.push_back(
          {.name = name->text, .role = Role::kConstant, .type = value.type, .constant = value.constant});
    }
    for (Symbol& constant : line) Declare(std::move(constant));
  } else {
    const Type* declared = spec.x ? TypeOf(*spec.x) : nullptr;
    Operands values = spec.values.empty() ? Operands{} : Unpack(spec.values, spec.list.size());
    Operands targets;
    for (const Node* name : spec.list) {
      targets.push_back(
          Use(DeclareVariable(name->text, declared ? declared : DefaultType(values[targets.size()]))));
    }
    if (!values.empty()) Assign(std::move(targets), std::move(values));
  }
}

int64_t Checker::NewFunction() {
  program_.functions.emplace_back();
  return std::ssize(program_.functions) - 1;
}

// A function that just runs `code` on its arguments. Only a panic reaches its epilogue.
int64_t Checker::Wrap(Code code, int64_t locals) {
  const int64_t index = NewFunction();
  // Counts the code and kReturn: after 4 instructions, kReturn is at 4 and kEpilogue at 5.
  const size_t epilogue = code.size() + 1;
  program_.functions[index] = {std::move(code) + Do(Op::kReturn) + Do(Op::kEpilogue), epilogue, locals};
  return index;
}

void Checker::DefineFunction(const Symbol& symbol) {
  const Node& node = *symbol.declaration;
  const Visit visit(*this, node);
  if (node.body) {
    BuildFunction(symbol.index, node, symbol.type, symbol.receiver);
  } else if (package_->path == "internal/native") {
    program_.functions[symbol.index] = program_.functions[Wrap(Do(Op::kNative, Intern(symbol.name)))];
  } else {
    Reject("missing function body");
  }
}

// Gives the variables that the function captures, in the order in which they are to be bound.
std::vector<const Symbol*> Checker::BuildFunction(int64_t index, const Node& node, const Type* type,
                                                  const Type* receiver) {
  Body body;
  const Override current(body_, &body);
  const InnerScope scope(*this);
  const auto parameter = [&](const Node& field, const Type* of) {
    const Symbol& variable =
        Declare({.name = field.text, .type = of, .index = body.locals++, .owner = &body});
    Emit(Do(Op::kBox, SizeOf(of)) + Do(Op::kSetLocal, variable.index, 1));
  };
  // The receiver lies on top of the arguments, so it is taken off first, then the parameters from
  // last to first.
  if (receiver) parameter(*node.y, receiver);
  for (size_t i = node.x->list.size(); i-- > 0;)
    parameter(*node.x->list[i], type->parameters->members[i].type);
  for (const Node* result : node.x->values) {
    body.results.push_back(&DeclareVariable(result->text, type->results->members[body.results.size()].type));
  }
  for (const Node* statement : node.body->list) Statement(*statement);
  if (!body.results.empty() && ReachesEnd(body.code)) Reject("missing return");

  Code code;
  // The captures are known only once the body is checked, so the code that stores them is put in
  // front afterwards. Jumps are relative and survive the shift. The last capture is on top of the
  // stack, hence the reverse order.
  for (size_t i = body.captured.size(); i-- > 0;)
    code += Do(Op::kSetLocal, body.captured_at[body.captured[i]], 1);
  code += body.code;
  const size_t epilogue = code.size();
  code += Do(Op::kEpilogue);
  // The results are read after kEpilogue, so the function returns what their variables hold by
  // then.
  for (Symbol* result : body.results) code += Load(Use(*result));
  program_.functions[index] = {std::move(code) + Do(Op::kReturn), epilogue, body.locals};
  return body.captured;
}

Operand Checker::Closure(const Node& node) {
  const Type* type = TypeOf(*node.x);
  const int64_t index = NewFunction();
  Code code;
  const std::vector<const Symbol*> captured = BuildFunction(index, node, type, nullptr);
  // Pushes references, not values. BuildFunction has put body_ back, so LocalOf works on the
  // enclosing function; if the variable belongs further out, that function captures it too and it
  // is handed down level by level.
  for (const Symbol* variable : captured) code += Do(Op::kGetLocal, LocalOf(*variable, *body_), 1);
  return {Mode::kValue, type, std::move(code) + Do(Op::kBind, index, std::ssize(captured))};
}

}  // namespace ostrel::scripts
