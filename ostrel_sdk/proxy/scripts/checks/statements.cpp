// Statements that run straight through: blocks, assignments, return.
#include "ostrel_sdk/proxy/scripts/checks/checker.h"

namespace ostrel::scripts {

// Returns the jump's index so that Land can fill in the distance once the destination is known. A
// jump at index 4 that lands when the body has 9 instructions gets 4, counted from the instruction
// after it: 5 + 4 = 9.
size_t Checker::EmitJump(Op op) {
  Emit(Do(op));
  return body_->code.size() - 1;
}

// Makes the jump lead to the next instruction that is emitted.
void Checker::Land(size_t jump) { body_->code[jump].a = static_cast<int64_t>(body_->code.size() - jump - 1); }

void Checker::Block(std::span<const Node* const> statements) {
  const InnerScope scope(*this);
  for (const Node* statement : statements) Statement(*statement);
}

void Checker::Statement(const Node& node, const std::string& label) {
  const Visit visit(*this, node);
  switch (node.form) {
    case Form::kBlock:
      return Block(node.list);
    case Form::kConst:
    case Form::kVar:
    case Form::kType:
      return LocalDeclaration(node);
    case Form::kAssign:
      return Assignment(node);
    case Form::kSend:
      // The single case leaves a box and the index of the case, two slots that a send has no use
      // for.
      return Emit(SendCase(node) + Do(Op::kSelect, 1) + Do(Op::kDrop, 2));
    case Form::kIf:
      return If(node);
    case Form::kFor:
    case Form::kRange:
    case Form::kSwitch:
    case Form::kTypeSwitch:
    case Form::kSelect:
      return Breakable(node, label);
    case Form::kLaunch:
      return Launch(node);
    case Form::kReturn:
      return Return(node);
    case Form::kBranch:
      return Branch(node);
    case Form::kLabeled:
      if (node.x) Statement(*node.x, node.text);
      return;
    default:
      const Operand result = Expression(node);
      if (result.mode == Mode::kReceived) return Emit(result.code + Do(Op::kDrop, 1));
      if (node.form != Form::kCall || result.mode != Mode::kValue) Reject("this value is not used");
      // A call may leave several slots, or none: the size of an empty tuple is 0.
      Emit(result.code + Do(Op::kDrop, SizeOf(result.type)));
  }
}

void Checker::Assignment(const Node& node) {
  if (node.text == "=" || node.text == ":=") {
    return Bind(node.list, node.text == ":=", Unpack(node.values, node.list.size()));
  }
  if (node.list.size() != 1 || node.values.size() != 1 || node.list[0]->IsBlank()) {
    Reject("{} takes one variable and one value", node.text);
  }
  // Pinned because the target is both read and written: in a[f()] += 1, f must run once.
  const Operand target = Pin(Target(*node.list[0]));
  // The value comes first: a call in it may change the variable, or let another goroutine do so.
  Operand value = Value(*node.values[0]);
  if (!value.IsConstant()) {
    Code code = Load(value);
    value = Keep(code, value.type);
    Emit(code);
  }
  Assign({target}, {Binary(node.text.substr(0, node.text.size() - 1), target, std::move(value))});
}

// The caller unpacks the values before any name is declared here, so x := x + 1 in an inner block
// reads the outer x. A name that this very scope already has is assigned, not declared again.
void Checker::Bind(const Nodes& names, bool declares, Operands values) {
  Operands targets;
  for (const Node* name : names) {
    if (declares && name->form != Form::kName) Reject("expected a name on the left of :=");
    if (declares && !name->IsBlank() && !scope_->names.contains(name->text)) {
      DeclareVariable(name->text, DefaultType(values[targets.size()]));
    }
    targets.push_back(Target(*name));
  }
  Assign(std::move(targets), std::move(values));
}

Operand Checker::Target(const Node& node) {
  if (node.IsBlank()) return {Mode::kBlank};
  Operand target = Value(node);
  if (target.mode != Mode::kVariable && target.mode != Mode::kMapEntry) {
    throw SourceError{node.at, "cannot assign to this value"};
  }
  return target;
}

// Works out now where a target is, so that it can be used later and more than once.
Operand Checker::Pin(Operand target) {
  if (target.code.size() <= 1) return target;
  Code code = std::move(target.code);
  // A map entry is kept as its map and key, not as an address, so that Assign can insert it at the
  // very end. Any other place is an address, which fits the one slot of int_.
  target.code = Keep(code, target.map ? types_.TupleOf({target.map, target.map->key}) : int_).code;
  Emit(code);
  return target;
}

// Works in three passes: where the targets are, then what the values are, then the stores. So a, b
// = b, a swaps, and i, a[i] = 1, 2 still uses the old i.
void Checker::Assign(Operands targets, Operands values) {
  for (Operand& target : targets) target = Pin(std::move(target));
  for (size_t i = 0; i < targets.size(); ++i) {
    const Type* type = targets[i].mode == Mode::kBlank ? DefaultType(values[i]) : targets[i].type;
    Code code = LoadAs(std::move(values[i]), type);
    values[i] = Keep(code, type);
    Emit(code);
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].mode == Mode::kBlank) continue;
    Emit(targets[i].code);
    // Inserted only now, so assigning to a nil map panics after the values have been worked out.
    if (targets[i].map) Emit(Do(Op::kMapInsert, targets[i].map));
    Emit(values[i].code + Do(Op::kStore, SizeOf(targets[i].type)));
  }
}

void Checker::Return(const Node& node) {
  const std::vector<Symbol*>& results = body_->results;
  // A bare return leaves named results as they stand. Other values go through Assign, which saves
  // them all first, so return b, a is right even when a and b are the results.
  if (!node.values.empty() || (!results.empty() && results[0]->name.empty())) {
    Operands targets;
    for (Symbol* result : results) targets.push_back(Use(*result));
    Assign(std::move(targets), Unpack(node.values, results.size()));
  }
  Emit(Do(Op::kLeave));
}

}  // namespace ostrel::scripts
