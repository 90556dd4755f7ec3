// One task of a script. Its stacks are plain vectors, so a script's recursion never uses the thread's stack.
#pragma once

#include "ostrel_sdk/proxy/scripts/evaluator/value.h"
#include "ostrel_sdk/proxy/scripts/program/program.h"

namespace ostrel::scripts {

struct Frame {
  const Function* function;
  size_t next = 0;  // The instruction to run.
  size_t stack_base = 0;
  size_t locals_base = 0;
  Value deferred;  // A box with a function, its arguments, and the call deferred before it.
  Value panic;     // While set, the frame is in its epilogue.
};

struct Goroutine {
  struct Wait {
    std::list<Waiter>* queue;
    std::list<Waiter>::iterator place;
  };

  void Push(Value value) { stack.push_back(value); }
  void Push(std::span<const Value> slots) { stack.insert(stack.end(), slots.begin(), slots.end()); }
  Slots Top(size_t count) {
    if (count > stack.size()) throw Abort{"invalid stack access"};
    return Slots(stack).last(count);
  }
  Value& Top() { return Top(1)[0]; }
  void Drop(size_t count) { stack.resize(stack.size() - Top(count).size()); }
  Value Pop() {
    const Value value = Top();
    stack.pop_back();
    return value;
  }
  size_t Bytes() const {
    return sizeof(Goroutine) + (stack.capacity() + locals.capacity()) * sizeof(Value) +
           frames.capacity() * sizeof(Frame);
  }

  std::vector<Value> stack;
  std::vector<Value> locals;
  std::vector<Frame> frames;
  std::list<Goroutine>::iterator self;
  size_t charged = 0;

  // While it is blocked in a select, the cases are the top of its stack.
  bool blocked = false;
  int64_t cases = 0;
  std::vector<Wait> waits;

  int panic_line = 0;
  bool crashing = false;
};

}  // namespace ostrel::scripts
