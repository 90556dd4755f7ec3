// A checked script: instructions for a stack machine. The checker writes it and the evaluator runs it.
//
// Every variable is a heap object, and a function's locals hold pointers to its variables beside plain
// temporaries. A function value carries bound slots (a receiver, captured variables), which a call pushes
// after the arguments. The callee takes all of these off the stack and leaves its results there.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ostrel_sdk/proxy/scripts/program/types.h"

namespace ostrel::scripts {

enum class Operator {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kRemainder,
  kAnd,
  kOr,
  kXor,
  kAndNot,
  kShiftLeft,
  kShiftRight,
  kLess,
  kLessOrEqual,
  kGreater,
  kGreaterOrEqual,
  kMin,
  kMax,
};

// Each is described as: what it takes from the stack -> what it leaves.
enum class Op {
  kNumber,     // -> the bits a; also a function without bound slots
  kString,     // -> strings[a]
  kZero,       // -> a empty slots
  kDrop,       // a slots ->
  kDuplicate,  // x -> x, x
  kGetLocal,   // -> b slots from the local a on
  kSetLocal,   // b slots ->
  kGlobal,     // -> pointer to globals[a]
  kNew,        // -> pointer to a empty slots
  kBox,        // a slots -> pointer to them
  kLoad,       // pointer -> a slots
  kTryLoad,    // pointer or nil -> a slots, whether there was a pointer
  kStore,      // pointer, a slots ->
  kOffset,     // pointer -> pointer a slots further

  kBinary,   // x, y of the type -> the result of the Operator a
  kEqual,    // x, y of the type -> bool
  kIsNil,    // x -> bool
  kNot,      // bool -> bool
  kConvert,  // x of the type -> x as the type with the id a

  kAsSlice,    // pointer to a elements -> slice
  kMakeSlice,  // length, capacity -> slice of the type
  kElement,    // slice or string of the type, index -> pointer or byte
  kSlice,      // slice or string of the type, low, high, max -> the same; a, b: high, max are given
  kAppend,     // slice of the type, slice -> slice
  kCopy,       // slice of the type, slice -> count
  kLength,     // x of the type -> length, or with a set its capacity
  kNextRune,   // string, index -> rune, next index

  kMakeMap,    // -> map
  kMapFind,    // map of the type, key -> pointer to the value, or nil
  kMapInsert,  // map of the type, key -> pointer to the value
  kMapDelete,  // map of the type, key ->
  kMapNext,    // map, entry or nil -> the next entry (a pointer to key and value), or nil

  kToInterface,  // x of the type -> interface
  kAssert,       // interface -> x of the type, ok; with a set, no ok but a panic
  kMethod,       // interface -> its method strings[a], bound

  kMakeChannel,  // capacity -> channel
  kClose,        // channel ->
  // a times (channel, box to send or nil) -> box received or nil, index of the case. With b set it does
  // not wait, and the index is -1 if no case is ready.
  kSelect,

  kJump,        // skips a instructions, which may be negative
  kJumpUnless,  // bool ->
  kBind,        // b slots -> the function a, bound to them
  kCall,        // function, a slots -> results
  kGo,          // function, a slots ->
  kDefer,       // function, a slots ->
  kLeave,       // jumps to the epilogue
  kEpilogue,    // runs the deferred calls, then hands a panic on to the caller
  kReturn,
  kPanic,    // interface ->
  kRecover,  // -> interface
  kNative,   // arguments -> results of the native function strings[a]
};

struct Instruction {
  Op op;
  int64_t a = 0;
  int64_t b = 0;
  const Type* type = nullptr;
  int line = 0;  // 0 in the built-in packages.
};

using Code = std::vector<Instruction>;

struct Function {
  Code code;
  size_t epilogue = 0;
  int64_t locals = 0;
};

struct Program {
  TypeTable types;
  std::deque<Function> functions{1};  // 0 is the nil function.
  std::vector<std::string> strings;
  std::vector<int64_t> globals;  // Their sizes.
  int64_t initializer = 0;       // Sets up all packages.
  int64_t crash = 0;             // Takes a panic that nobody recovered, and ends the script.
  const Type* runtime_error = nullptr;
};

}  // namespace ostrel::scripts
