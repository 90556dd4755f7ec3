// Type expressions, and how values of a type are laid out.
#include "ostrel_sdk/proxy/scripts/checks/checker.h"

namespace ostrel::scripts {
namespace {

// Caps sizes and constant indexes alike, so the product in SizeOf is at most 2^17 * 2^17 = 2^34
// and cannot overflow.
constexpr int64_t kMaxSlots = 1 << 17;
constexpr int64_t kBeingLaidOut = -2;

}  // namespace

const Type* Checker::TypeOf(const Node& node) {
  const Operand operand = Expression(node);
  if (operand.mode != Mode::kType) throw SourceError{node.at, "expected a type"};
  return operand.type;
}

const Type* Checker::TypeLiteral(const Node& node) {
  switch (node.form) {
    case Form::kArrayType:
      if (!node.x) Reject("[...] is only for literals");
      return types_.Of({.kind = Kind::kArray, .element = TypeOf(*node.y), .length = ConstantIndex(*node.x)});
    case Form::kSliceType:
      return types_.SliceOf(TypeOf(*node.y));
    case Form::kMapType:
      return types_.Of({.kind = Kind::kMap, .element = TypeOf(*node.y), .key = TypeOf(*node.x)});
    case Form::kChanType:
      return types_.Of({.kind = Kind::kChan,
                        .element = TypeOf(*node.y),
                        .sends = node.text != "<-chan",
                        .receives = node.text != "chan<-"});
    case Form::kFuncType:
      return Signature(node);
    case Form::kStructType:
      return StructType(node);
    case Form::kInterfaceType:
      return InterfaceType(node);
    default:
      Reject("expected an expression");
  }
}

const Type* Checker::Signature(const Node& node) {
  std::vector<const Type*> parameters;
  std::vector<const Type*> results;
  for (const Node* field : node.list) parameters.push_back(TypeOf(*field->x));
  for (const Node* field : node.values) results.push_back(TypeOf(*field->x));
  // func(int, ...string) is kept as (int, []string) with the variadic mark. The flag needs at
  // least one parameter to be there.
  if (node.flag) parameters.back() = types_.SliceOf(parameters.back());
  return types_.Of({.kind = Kind::kFunc,
                    .parameters = types_.TupleOf(parameters),
                    .results = types_.TupleOf(results),
                    .variadic = node.flag});
}

const Type* Checker::StructType(const Node& node) {
  Structure type{.kind = Kind::kStruct};
  std::set<std::string> names;
  for (const Node* field : node.list) {
    const Visit visit(*this, *field);
    if (field->text != "_" && !names.insert(field->text).second) Reject("duplicate field {}", field->text);
    type.members.push_back({.name = MemberName(field->text),
                            .type = TypeOf(*field->x),
                            .embedded = field->flag,
                            .tag = field->y ? field->y->text : ""});
  }
  return types_.Of(std::move(type));
}

// Flattens embedded interfaces into one set of methods, which the map sorts by name, so the order
// in which a script lists them does not show in the type.
const Type* Checker::InterfaceType(const Node& node) {
  std::map<std::string, const Type*> methods;
  const auto add = [&](const std::string& name, const Type* signature) {
    Spend(1 + name.size() / 16);
    // emplace keeps an earlier entry, so this compares the old signature with the new one. Two
    // embedded interfaces may share a method if its signature is the same type object in both.
    if (methods.emplace(name, signature).first->second != signature) {
      Reject("duplicate method {}", WithoutPackage(name));
    }
  };
  for (const Node* member : node.list) {
    const Type* type = TypeOf(*member->x);
    if (!member->flag) {
      add(MemberName(member->text), type);
      continue;
    }
    if (type->kind != Kind::kInterface) Reject("cannot embed {} in an interface", type->name);
    // These names already have the form that MemberName gives, and must not be qualified again.
    for (const Member& method : type->members) add(method.name, method.type);
  }
  Structure type{.kind = Kind::kInterface};
  for (const auto& [name, signature] : methods) type.members.push_back({name, signature});
  return types_.Of(std::move(type));
}

std::string Checker::MemberName(const std::string& name) const {
  constexpr size_t kMaxLength = 200;
  if (name.size() > kMaxLength) Reject("name too long");
  // Names that are not exported get the package's path, so the same one in two packages makes two
  // members: Read stays Read, but read in a package with path p becomes read@p.
  return IsExported(name) ? name : name + "@" + package_->path;
}

// Gives the size in slots and keeps it in the type, along with comparable and the members'
// offsets, which are valid only after this call. Only arrays, structs and tuples look at what they
// contain, so a struct may hold a slice of itself but not itself.
int64_t Checker::SizeOf(const Type* type) {
  if (type->size >= 0) return type->size;
  if (type->size == kBeingLaidOut || type->kind == Kind::kIncomplete) {
    Reject("invalid recursive type {}", type->name);
  }
  const NestingGuard guard(depth_, at_);
  type->size = kBeingLaidOut;
  type->comparable = type->kind != Kind::kSlice && type->kind != Kind::kMap && type->kind != Kind::kFunc;
  int64_t size = 0;
  if (type->kind == Kind::kArray) {
    size = SizeOf(type->element) * type->length;
    type->comparable = type->element->comparable;
  } else if (type->kind == Kind::kStruct || type->kind == Kind::kTuple) {
    for (const Member& member : type->members) {
      // For members of 1, 3 and 1 slots the offsets are 0, 1 and 4, and the size is 5.
      member.offset = size;
      size += SizeOf(member.type);
      type->comparable &= member.type->comparable;
    }
  }
  if (size > kMaxSlots) Reject("type {} is too large", type->name);
  // An empty struct or array still takes a slot; only a tuple, such as the results of a function
  // that returns nothing, may have size 0.
  return type->size = type->kind == Kind::kTuple ? size : std::max<int64_t>(size, 1);
}

int64_t Checker::ConstantIndex(const Node& node) {
  const Visit visit(*this, node);
  const Operand operand = Value(node);
  // A value that is not constant leaves the index empty, and gets the same message as one out of
  // range.
  const auto index = operand.IsConstant() ? Represent(operand.constant, *int_) : std::nullopt;
  if (!index || std::get<Integer>(*index) < 0 || std::get<Integer>(*index) > kMaxSlots) {
    Reject("expected an integer constant from 0 to {}", kMaxSlots);
  }
  return static_cast<int64_t>(std::get<Integer>(*index));
}

}  // namespace ostrel::scripts
