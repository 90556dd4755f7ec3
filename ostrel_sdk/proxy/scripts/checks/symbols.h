// Names and where they are valid, as the checker keeps them.
#pragma once

#include <map>
#include <set>

#include "ostrel_sdk/proxy/scripts/checks/operand.h"
#include "ostrel_sdk/proxy/scripts/syntax/tree.h"

namespace ostrel::scripts {

struct Body;
struct Package;

struct Symbol {
  enum class Role { kVariable, kConstant, kType, kFunction, kPackage, kBuiltin };
  // A package's declarations may use each other in any order, so each is resolved on first need.
  enum class State { kResolved, kWaiting, kResolving };

  std::string name;
  Role role = Role::kVariable;
  State state = State::kResolved;
  const Type* type = nullptr;
  Constant constant;
  int64_t index = 0;      // Of the local, the global or the function; a waiting constant's place in its line.
  Body* owner = nullptr;  // Of a local variable.
  const Package* package = nullptr;
  const Type* receiver = nullptr;

  // For declarations at the top of a package, to set its variables after those that they need.
  const Node* declaration = nullptr;
  std::vector<Symbol*> uses;
  int64_t initializer = 0;
  bool ordered = false;
};

struct Scope {
  Scope* outer = nullptr;
  std::map<std::string, Symbol*> names;
};

struct Package {
  std::string path;  // Empty for the script.
  std::string name;
  Scope scope;
  std::vector<Symbol*> declarations;
  std::map<const Node*, std::vector<Symbol*>> lines;  // The variables of each `var` line.
};

// A loop, switch or select, with the jumps that still wait for their destination.
struct Exit {
  std::string label;
  bool is_loop;
  std::vector<size_t> breaks;
  std::vector<size_t> continues;
};

// A function while it is being built.
struct Body {
  Code code;
  int64_t locals = 0;
  std::vector<Symbol*> results;
  // Variables of the functions around it, and the locals that point to them here.
  std::vector<const Symbol*> captured;
  std::map<const Symbol*, int64_t> captured_at;
  std::vector<Exit> exits;
};

inline bool IsExported(std::string_view name) { return !name.empty() && name[0] >= 'A' && name[0] <= 'Z'; }

}  // namespace ostrel::scripts
