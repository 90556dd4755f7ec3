// Fields and methods, also those promoted from embedded fields, and the method sets of types.
#include "ostrel_sdk/proxy/scripts/checks/checker.h"

namespace ostrel::scripts {
namespace {

const Type* Pointee(const Type* type) { return type->kind == Kind::kPointer ? type->element : type; }

}  // namespace

Operand Checker::Selector(const Node& node) {
  Operand operand = Expression(*node.x);
  if (operand.mode == Mode::kPackage) {
    const Package& package = *operand.symbol->package;
    const auto found = package.scope.names.find(node.text);
    if (found == package.scope.names.end() || !IsExported(node.text)) {
      Reject("undefined: {}.{}", package.name, node.text);
    }
    return Use(*found->second);
  }
  if (operand.mode == Mode::kType) Reject("scripts cannot use method expressions");
  const std::optional<Selection> selection = Find(ValueType(operand), MemberName(node.text));
  if (!selection) Reject("{} has no field or method {}", operand.type->name, node.text);
  return Select(std::move(operand), *selection);
}

// The shallowest member of this name; nothing if there is none, or more than one.
std::optional<Checker::Selection> Checker::Find(const Type* type, const std::string& name) {
  std::vector<std::pair<const Type*, Selection>> level{{type, {}}};
  std::set<const Type*> seen;
  while (!level.empty()) {
    std::vector<Selection> found;
    decltype(level) deeper;
    for (auto& [outer, way] : level) {
      const Type* base = Pointee(outer);
      way.through_pointer |= base != outer;
      Spend(1 + base->members.size() / 8);
      const auto& methods = declared_methods_[base];
      if (const auto method = methods.find(name); method != methods.end()) {
        found.emplace_back(way).method = method->second;
      }
      for (const Member& member : base->members) {
        if (member.name == name && outer->kind == Kind::kInterface) {
          found.emplace_back(way).interface_method = &member;
        } else if (member.name == name && base->kind == Kind::kStruct) {
          found.emplace_back(way).fields.push_back(&member);
        } else if (member.embedded && !seen.contains(Pointee(member.type))) {
          Spend(1 + way.fields.size());
          deeper.emplace_back(member.type, way).second.fields.push_back(&member);
        }
      }
    }
    if (!found.empty()) return found.size() == 1 ? std::optional(found[0]) : std::nullopt;
    for (const auto& visited : level) seen.insert(Pointee(visited.first));
    level = std::move(deeper);
  }
  return std::nullopt;
}

Operand Checker::Select(Operand operand, const Selection& selection) {
  for (const Member* field : selection.fields) {
    if (operand.type->kind == Kind::kPointer) operand = Dereference(std::move(operand));
    SizeOf(operand.type);  // Sets the offset.
    operand = Part(std::move(operand), field->type, Do(Op::kOffset, field->offset));
  }
  if (const Member* method = selection.interface_method) {
    return {Mode::kValue, method->type, Load(std::move(operand)) + Do(Op::kMethod, Intern(method->name))};
  }
  if (!selection.method) return operand;

  const Symbol& method = *selection.method;
  if (user_) user_->uses.push_back(selection.method);
  const bool wants_pointer = method.receiver->kind == Kind::kPointer;
  const bool has_pointer = operand.type->kind == Kind::kPointer;
  if (has_pointer && !wants_pointer) operand = Dereference(std::move(operand));
  if (wants_pointer && !has_pointer) {
    if (operand.mode != Mode::kVariable)
      Reject("cannot call pointer method {} on {}", method.name, operand.type->name);
    operand = {Mode::kValue, method.receiver, std::move(operand.code)};
  }
  return {Mode::kValue, method.type,
          Load(std::move(operand)) + Do(Op::kBind, method.index, SizeOf(method.receiver))};
}

// A field or an array element; `locate` moves a pointer from the whole to it. The part is a variable only
// if the whole is one.
Operand Checker::Part(Operand whole, const Type* type, const Code& locate) {
  if (whole.mode == Mode::kVariable) return {Mode::kVariable, type, std::move(whole.code) + locate};
  const int64_t size = SizeOf(whole.type);
  return {Mode::kValue, type,
          Load(std::move(whole)) + Do(Op::kBox, size) + locate + Do(Op::kLoad, SizeOf(type))};
}

// Fills in `methods` for a type that may end up in an interface, and for its parts, which fmt takes out.
void Checker::CollectMethods(const Type* type) {
  if (!type || !collected_.insert(type).second) return;
  const NestingGuard guard(depth_, at_);
  if (type->kind == Kind::kInterface) {
    for (const Member& method : type->members) type->methods[method.name] = {method.type};
    return;
  }
  CollectMethods(type->key);
  // Decoders reach into a value through pointers to its parts, which are then in interfaces of their own.
  const auto part = [&](const Type* part) {
    CollectMethods(part);
    const Type* pointer = types_.PointerTo(part);
    SizeOf(pointer);
    CollectMethods(pointer);
  };
  if (type->kind == Kind::kChan || type->kind == Kind::kFunc) {
    CollectMethods(type->element);
  } else if (type->element) {
    part(type->element);
  }
  for (const Member& field : type->members) {
    if (type->kind == Kind::kStruct) {
      part(field.type);
    } else {
      CollectMethods(field.type);
    }
  }

  std::set<std::string> names;
  std::set<const Type*> seen;
  for (std::vector<const Type*> open{Pointee(type)}; !open.empty();) {
    const Type* base = open.back();
    open.pop_back();
    if (!seen.insert(base).second) continue;
    Spend(1 + base->members.size());
    for (const auto& method : declared_methods_[base]) names.insert(method.first);
    for (const Member& member : base->members) {
      if (base->kind == Kind::kInterface) names.insert(member.name);
      if (member.embedded) open.push_back(Pointee(member.type));
    }
  }
  for (const std::string& name : names) {
    const std::optional<Selection> found = Find(type, name);
    if (!found || (!found->method && !found->interface_method)) continue;
    if (found->method && found->method->receiver->kind == Kind::kPointer && !found->through_pointer) continue;
    Operand bound = Select({Mode::kValue, type}, *found);
    for (Instruction& instruction : bound.code) instruction.line = 0;
    type->methods[name] = {bound.type, Wrap(std::move(bound.code))};
  }
}

}  // namespace ostrel::scripts
