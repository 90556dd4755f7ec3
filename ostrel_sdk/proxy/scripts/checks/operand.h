// What the checker knows of an expression: its type, and the code that computes it.
#pragma once

#include "ostrel_sdk/proxy/scripts/checks/constant.h"
#include "ostrel_sdk/proxy/scripts/program/program.h"

namespace ostrel::scripts {

struct Symbol;

// The code stops short of the last step where that step depends on how the expression is used.
enum class Mode {
  kValue,     // The code pushes the value.
  kConstant,  // No code yet.
  kVariable,  // It pushes a pointer to the value.
  kMapEntry,  // It pushes the map and the key.
  kReceived,  // It pushes the box that came from a channel, or nil.
  kAsserted,  // It pushes the interface.
  kBlank,     // The target `_`.
  kType,
  kBuiltin,
  kPackage,
};

struct Operand {
  Mode mode = Mode::kValue;
  const Type* type = nullptr;
  Code code;
  Constant constant;
  const Type* map = nullptr;       // Of a kMapEntry.
  const Symbol* symbol = nullptr;  // Of a kBuiltin or a kPackage.

  bool IsConstant() const { return mode == Mode::kConstant; }
};

using Operands = std::vector<Operand>;

// Jumps are relative, so pieces of code can be joined freely.
inline Code operator+(Code code, const Code& more) {
  code.insert(code.end(), more.begin(), more.end());
  return code;
}

inline void operator+=(Code& code, const Code& more) { code.insert(code.end(), more.begin(), more.end()); }

}  // namespace ostrel::scripts
