// Whole packages: imports, the order in which declarations are resolved, and the order of initialisation.
#include "ostrel_sdk/proxy/scripts/checks/checker.h"
#include "ostrel_sdk/proxy/scripts/syntax/parser.h"

namespace ostrel::scripts {
namespace {

using Role = Symbol::Role;
using State = Symbol::State;

constexpr size_t kMaxSourceBytes = 256 << 10;
// A short text can ask for a lot of work and memory: repeated constants, promoted methods, doubled strings.
constexpr size_t kMaxEffort = 1'000'000;

}  // namespace

Entry Compile(std::string_view source, std::string_view package, const std::string& name,
              const PackageFinder& find_package, Program& program) {
  if (source.size() > kMaxSourceBytes) throw SourceError{{}, "the script is too long"};
  return Checker(find_package, program).Script(source, package, name);
}

Checker::Checker(const PackageFinder& find_package, Program& program)
    : find_package_(find_package), program_(program), types_(program.types) {
  DeclareUniverse();
}

void Checker::DeclareUniverse() {
  const auto alias = [&](std::string name, const Type* type) {
    return Declare({.name = std::move(name), .role = Role::kType, .type = type}).type;
  };
  const auto basic = [&](const std::string& name, Kind kind, int bits = 0) {
    return alias(name, types_.Named(name, {.kind = kind, .bits = bits}));
  };
  const auto untyped = [&](const std::string& name, Kind kind) {
    Type* type = types_.Named("untyped " + name, {.kind = kind, .bits = 64});
    type->untyped = true;
    return type;
  };
  for (const int bits : {8, 16, 32, 64}) {
    basic(fmt::format("int{}", bits), Kind::kInt, bits);
    basic(fmt::format("uint{}", bits), Kind::kUint, bits);
  }
  basic("uint", Kind::kUint, 64);
  basic("uintptr", Kind::kUint, 64);
  basic("float32", Kind::kFloat, 32);
  bool_ = basic("bool", Kind::kBool);
  int_ = basic("int", Kind::kInt, 64);
  float_ = basic("float64", Kind::kFloat, 64);
  string_ = basic("string", Kind::kString);
  byte_ = alias("byte", universe_.names["uint8"]->type);
  rune_ = alias("rune", universe_.names["int32"]->type);
  any_ = alias("any", types_.Of({.kind = Kind::kInterface}));
  nothing_ = types_.TupleOf({});
  nil_ = untyped("nil", Kind::kNil);
  untyped_bool_ = untyped("bool", Kind::kBool);
  untyped_string_ = untyped("string", Kind::kString);
  // Of two untyped numbers, the one made later gives its type to the result.
  untyped_int_ = untyped("int", Kind::kInt);
  untyped_rune_ = untyped("rune", Kind::kInt);
  untyped_float_ = untyped("float", Kind::kFloat);

  const Type* text =
      types_.Of({.kind = Kind::kFunc, .parameters = nothing_, .results = types_.TupleOf({string_})});
  const Type* has_error = types_.Of({.kind = Kind::kInterface, .members = {{"Error", text}}});
  Type* error = types_.Named("error", *has_error);
  error->underlying = has_error;
  alias("error", error);

  Declare({.name = "true", .role = Role::kConstant, .type = untyped_bool_, .constant = true});
  Declare({.name = "false", .role = Role::kConstant, .type = untyped_bool_, .constant = false});
  Declare({.name = "nil", .role = Role::kConstant, .type = nil_});
  for (const char* name : {"append", "cap", "close", "copy", "delete", "len", "make", "max", "min", "new",
                           "panic", "print", "println", "recover"}) {
    Declare({.name = name, .role = Role::kBuiltin});
  }
}

void Checker::Spend(size_t effort) {
  effort_ += effort;
  if (effort_ > kMaxEffort) Reject("the script is too complex");
}

Entry Checker::Script(std::string_view source, std::string_view package, const std::string& name) {
  const Node& file = Parser(source, nodes_).File();
  const auto& runtime = Import("internal/runtime").scope.names;
  program_.crash = runtime.at("Crash")->index;
  program_.runtime_error = runtime.at("Error")->type;
  CollectMethods(program_.runtime_error);

  Package script;
  CheckPackage(script, file);
  const Visit visit(*this, file);
  const Override current(package_, &script);
  for (int64_t id = 1; id <= types_.size(); ++id) {
    const Type& type = types_[id];
    SizeOf(&type);
    if (type.kind == Kind::kMap && SizeOf(type.key) && !type.key->comparable) {
      Reject("invalid map key type {}", type.key->name);
    }
  }
  program_.initializer = Wrap(std::move(initializer_));

  const auto found = script.scope.names.find(name);
  if (file.text != package || found == script.scope.names.end()) Reject("undefined: {}.{}", package, name);
  const Symbol& entry = *found->second;
  if (entry.declaration) at_ = entry.declaration->at;
  if (entry.role == Role::kFunction) return {entry.index, entry.type, at_};
  if (entry.role != Role::kVariable || entry.type->kind != Kind::kFunc) Reject("{} is not a function", name);
  // A variable that holds a function: pass the arguments on to whatever it holds by then.
  const int64_t size = SizeOf(entry.type->parameters);
  const Code forward = Do(Op::kSetLocal, 0, size) + Do(Op::kGlobal, entry.index) + Do(Op::kLoad, 1) +
                       Do(Op::kGetLocal, 0, size) + Do(Op::kCall, size);
  return {Wrap(forward, size), entry.type, at_};
}

Package& Checker::Import(const std::string& path) {
  const std::optional<std::string_view> source = find_package_(path);
  const bool from_script = package_ && package_->path.empty();
  if (!source || (from_script && path.starts_with("internal/"))) {
    Reject("package \"{:.80}\" is not available to scripts", path);
  }
  const auto [known, is_new] = packages_.try_emplace(path, Package{.path = path});
  try {
    if (is_new) CheckPackage(known->second, Parser(*source, nodes_).File());
  } catch (const SourceError& error) {
    Reject("in package {}: {}:{}: {}", path, error.at.line, error.at.column, error.message);
  }
  return known->second;
}

void Checker::CheckPackage(Package& package, const Node& file) {
  package.name = file.text;
  package.scope.outer = &universe_;
  const Override current(package_, &package);
  const Override scope(scope_, &package.scope);
  for (const Node* declaration : file.list) DeclareGlobals(*declaration);

  const auto each = [&](auto wanted, auto action) {
    for (Symbol* symbol : package.declarations) {
      const Visit visit(*this, *symbol->declaration);
      if (wanted(*symbol)) (this->*action)(*symbol);
    }
  };
  const auto is = [](Role role) { return [role](const Symbol& symbol) { return symbol.role == role; }; };
  const auto is_method = [](const Symbol& symbol) {
    return symbol.role == Role::kFunction && symbol.declaration->y;
  };
  each(is(Role::kType), &Checker::Resolve);
  each(is_method, &Checker::DeclareMethod);
  each([](const Symbol&) { return true; }, &Checker::Resolve);
  for (Symbol* symbol : package.declarations) {
    const Override user(user_, symbol);
    if (symbol->role == Role::kFunction) DefineFunction(*symbol);
  }
  each(is(Role::kVariable), &Checker::Initialize);
  for (const Symbol* symbol : package.declarations) {
    if (symbol->role != Role::kFunction || symbol->name != "init" || symbol->receiver) continue;
    const Visit visit(*this, *symbol->declaration);
    if (symbol->type->parameters != nothing_ || symbol->type->results != nothing_) {
      Reject("func init must have no arguments and no results");
    }
    initializer_ += Do(Op::kNumber, symbol->index) + Do(Op::kCall);
  }
}

void Checker::DeclareGlobals(const Node& declaration) {
  const Visit visit(*this, declaration);
  const auto add = [&](const std::string& name, Role role, int64_t index, bool visible = true) {
    Symbol symbol{
        .name = name, .role = role, .state = State::kWaiting, .index = index, .declaration = &declaration};
    return package_->declarations.emplace_back(visible ? &Declare(symbol) : &symbols_.emplace_back(symbol));
  };
  if (declaration.form == Form::kImport) {
    const Package& imported = Import(declaration.text);
    Declare({.name = declaration.x ? declaration.x->text : imported.name,
             .role = Role::kPackage,
             .package = &imported});
  } else if (declaration.form == Form::kType) {
    add(declaration.text, Role::kType, 0);
  } else if (declaration.form == Form::kFunc) {
    add(declaration.text, Role::kFunction, NewFunction(), !declaration.y && declaration.text != "init");
  } else {
    const Role role = declaration.form == Form::kVar ? Role::kVariable : Role::kConstant;
    auto& line = package_->lines[&declaration];
    for (const Node* name : declaration.list) line.push_back(add(name->text, role, std::ssize(line)));
  }
}

void Checker::DeclareMethod(Symbol& method) {
  Resolve(method);
  method.receiver = TypeOf(*method.declaration->y->x);
  const bool by_pointer = method.receiver->kind == Kind::kPointer && !method.receiver->named;
  const Type* base = by_pointer ? method.receiver->element : method.receiver;
  if (!base->named || !base->name.starts_with(package_->name + ".") || base->kind == Kind::kPointer ||
      base->kind == Kind::kInterface) {
    Reject("invalid receiver type {}", method.receiver->name);
  }
  if (!declared_methods_[base].emplace(MemberName(method.name), &method).second) {
    Reject("method {}.{} already declared", base->name, method.name);
  }
}

void Checker::Resolve(Symbol& symbol) {
  if (symbol.state == State::kResolved || (symbol.state == State::kResolving && symbol.type)) return;
  if (symbol.state == State::kResolving) Reject("{} is defined in terms of itself", symbol.name);
  symbol.state = State::kResolving;
  const Node& declaration = *symbol.declaration;
  const Visit visit(*this, declaration);
  Body body;
  const Override current(body_, &body);
  const Override scope(scope_, &package_->scope);
  const Override user(user_, &symbol);
  const Override iota(iota_, std::nullopt);
  if (symbol.role == Role::kType) {
    DefineType(symbol, declaration);
  } else if (symbol.role == Role::kFunction) {
    symbol.type = TypeOf(*declaration.x);
  } else if (symbol.role == Role::kVariable) {
    DefineGlobals(declaration);
  } else {
    Operand value = ConstantOf(declaration, symbol.index);
    symbol.type = value.type;
    symbol.constant = std::move(value.constant);
  }
  symbol.state = State::kResolved;
}

void Checker::Initialize(Symbol& symbol) {
  if (std::exchange(symbol.ordered, true)) return;
  const NestingGuard guard(depth_, at_);
  for (Symbol* used : symbol.uses) Initialize(*used);
  if (symbol.initializer) initializer_ += Do(Op::kNumber, symbol.initializer) + Do(Op::kCall);
}

}  // namespace ostrel::scripts
