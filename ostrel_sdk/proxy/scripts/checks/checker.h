// The checker behind Compile. It walks the syntax tree once: an expression becomes an Operand, and a
// statement adds its code to the function being built. The first fault throws SourceError, after which the
// checker is of no further use.
#pragma once

#include <map>
#include <set>
#include <span>
#include <utility>

#include <fmt/core.h>

#include "ostrel_sdk/proxy/scripts/checks/compile.h"
#include "ostrel_sdk/proxy/scripts/checks/operand.h"
#include "ostrel_sdk/proxy/scripts/checks/symbols.h"

namespace ostrel::scripts {

class Checker {
 public:
  Checker(const PackageFinder& find_package, Program& program);

  Entry Script(std::string_view source, std::string_view package, const std::string& name);

 private:
  // Gives a member another value until the end of a block.
  template <typename T>
  class Override {
   public:
    Override(T& target, std::type_identity_t<T> value)
        : target_(target), outer_(std::exchange(target, value)) {}
    Override(const Override&) = delete;
    ~Override() { target_ = outer_; }

   private:
    T& target_;
    T outer_;
  };

  // While it lives, errors and instructions belong to this node.
  struct Visit {
    Visit(Checker& checker, const Node& node) : guard(checker.depth_, node.at), at(checker.at_, node.at) {
      checker.Spend(1 + node.text.size() / 16);
    }
    NestingGuard guard;
    Override<Position> at;
  };

  // While it lives, names are declared in a new scope.
  struct InnerScope {
    explicit InnerScope(Checker& checker) : scope{checker.scope_}, current(checker.scope_, &scope) {}
    Scope scope;
    Override<Scope*> current;
  };

  // The way to a field or method through embedded fields.
  struct Selection {
    std::vector<const Member*> fields;
    Symbol* method = nullptr;
    const Member* interface_method = nullptr;
    bool through_pointer = false;
  };

  template <typename... Args>
  [[noreturn]] void Reject(fmt::format_string<Args...> format, Args&&... args) const {
    throw SourceError{at_, fmt::format(format, std::forward<Args>(args)...)};
  }

  // packages.cpp
  void DeclareUniverse();
  void Spend(size_t effort);
  Package& Import(const std::string& path);
  void CheckPackage(Package& package, const Node& file);
  void DeclareGlobals(const Node& declaration);
  void DeclareMethod(Symbol& method);
  void Resolve(Symbol& symbol);
  void Initialize(Symbol& symbol);

  // declarations.cpp
  Symbol& Declare(Symbol symbol);
  Symbol& DeclareVariable(const std::string& name, const Type* type);
  Operand Lookup(const std::string& name);
  Operand Use(Symbol& symbol);
  int64_t LocalOf(const Symbol& variable, Body& body);
  void DefineType(Symbol& symbol, const Node& spec);
  Operand ConstantOf(const Node& spec, size_t index);
  void DefineGlobals(const Node& spec);
  void LocalDeclaration(const Node& spec);
  int64_t NewFunction();
  int64_t Wrap(Code code, int64_t locals = 0);
  void DefineFunction(const Symbol& symbol);
  std::vector<const Symbol*> BuildFunction(int64_t index, const Node& node, const Type* type,
                                           const Type* receiver);
  Operand Closure(const Node& node);

  // type_rules.cpp
  const Type* TypeOf(const Node& node);
  const Type* TypeLiteral(const Node& node);
  const Type* Signature(const Node& node);
  const Type* StructType(const Node& node);
  const Type* InterfaceType(const Node& node);
  std::string MemberName(const std::string& name) const;
  int64_t SizeOf(const Type* type);
  int64_t ConstantIndex(const Node& node);

  // selectors.cpp
  Operand Selector(const Node& node);
  std::optional<Selection> Find(const Type* type, const std::string& name);
  Operand Select(Operand operand, const Selection& selection);
  Operand Part(Operand whole, const Type* type, const Code& locate);
  void CollectMethods(const Type* type);
  bool IdenticalIgnoringTags(const Type* a, const Type* b, int depth = 0);

  // conversions.cpp
  Code Do(Op op, int64_t a = 0, int64_t b = 0, const Type* type = nullptr);
  Code Do(Op op, const Type* type) { return Do(op, 0, 0, type); }
  int64_t Intern(const std::string& text);
  const Type* ValueType(const Operand& operand) const;
  const Type* DefaultType(const Operand& operand) const;
  Code Load(Operand operand);
  Code LoadAs(Operand operand, const Type* target);
  Code LoadInteger(Operand operand);
  Operand Typed(Operand operand, const Type* target);
  bool IsAssignable(const Type* from, const Type* to);
  Operand Convert(Operand operand, const Type* target);
  Operand Keep(Code& code, const Type* type);
  Operands Unpack(const Nodes& nodes, size_t wanted);
  Operands Unpack(Operand operand, size_t wanted);

  // expressions.cpp
  Operand Expression(const Node& node);
  Operand Value(const Node& node);
  Operand Literal(const Node& node);
  Operand Dereference(Operand pointer);
  Operand Index(const Node& node);
  Operand Slice(const Node& node);
  Operand Assertion(const Node& node);
  const Type* AssertedType(const Type* interface, const Node& node);
  Operand Composite(const Node& node, const Type* type);
  Code Element(const Node& node, const Type* type);
  Code StructLiteral(const Node& node, const Type* type);
  Code ListLiteral(const Node& node, const Type* element, int64_t& length);
  Code MapLiteral(const Node& node, const Type* type);

  // operators.cpp
  Operand Unary(const Node& node);
  Operand Arithmetic(std::string_view op, Operand operand);
  Operand Binary(std::string_view op, Operand left, Operand right);
  Operand Shift(std::string_view op, Operand left, Operand right);
  Operand Equality(Operand left, Operand right);
  Operand Folded(std::string_view op, const Operand& left, const Operand& right, const Type* type);
  const Type* CommonType(const Operand& left, const Operand& right);
  Operand Channel(const Node& node, bool sends);

  // calls.cpp
  Operand Call(const Node& node);
  Operand CallFunction(Operand callee, const Node& node);
  Code Pack(std::span<Operand> values, const Type* element);
  Operand Builtin(const std::string& name, const Node& node);
  Operand Make(const Node& node);
  Operand Length(Operand operand, bool capacity);
  Operand Append(Operands arguments, bool spread);
  Code LoadSource(Operand source, const Type* slice);
  void Launch(const Node& node);

  // statements.cpp
  void Emit(const Code& code) { body_->code += code; }
  size_t EmitJump(Op op);
  void Land(size_t jump);
  void Block(std::span<const Node* const> statements);
  void Statement(const Node& node, const std::string& label = {});
  void Assignment(const Node& node);
  void Bind(const Nodes& names, bool declares, Operands values);
  Operand Target(const Node& node);
  Operand Pin(Operand target);
  void Assign(Operands targets, Operands values);
  void Return(const Node& node);

  // control_flow.cpp
  size_t Unless(Operand condition);
  void If(const Node& node);
  void Breakable(const Node& node, const std::string& label);
  void Branch(const Node& node);
  void LoopBody(const Node& body);
  void JumpBack(size_t to);
  void For(const Node& node);
  void Range(const Node& node);
  Operands NextInRange(const Operand& subject, const Operand& cursor);
  void Switch(const Node& node);
  void SwitchClauses(const Node& node, const std::function<Operand(const Node&)>& matches,
                     const std::function<void(const Node&)>& enter);
  void TypeSwitch(const Node& node);
  Code SendCase(const Node& send);
  void SelectStatement(const Node& node);

  const PackageFinder& find_package_;
  Program& program_;
  TypeTable& types_;
  NodeArena nodes_;
  std::deque<Symbol> symbols_;
  std::map<std::string, Package> packages_;
  std::map<const Type*, std::map<std::string, Symbol*>> declared_methods_;
  std::set<const Type*> collected_;
  std::map<std::string, int64_t> strings_;
  Scope universe_;
  Code initializer_;

  const Type *bool_, *int_, *byte_, *rune_, *float_, *string_, *any_, *nothing_, *nil_;
  const Type *untyped_bool_, *untyped_int_, *untyped_rune_, *untyped_float_, *untyped_string_;

  Package* package_ = nullptr;
  Scope* scope_ = &universe_;
  Body* body_ = nullptr;
  Symbol* user_ = nullptr;  // The declaration of the package that is being checked.
  std::optional<int> iota_;
  Position at_;
  int depth_ = 0;
  size_t effort_ = 0;
};

}  // namespace ostrel::scripts
