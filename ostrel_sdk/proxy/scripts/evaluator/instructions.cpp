// What each instruction does; program.h lists their operands.
#include <algorithm>
#include <utility>

#include <fmt/core.h>

#include "ostrel_sdk/proxy/scripts/evaluator/machine.h"
#include "ostrel_sdk/proxy/scripts/evaluator/operations.h"
#include "ostrel_sdk/proxy/scripts/syntax/runes.h"

namespace ostrel::scripts {

// Runs one instruction on the task's stack, where operands lie in the order they were pushed, so
// the last one is popped first. frame points into a vector that calls may grow, so nothing may use
// it after a call has started.
void Machine::Execute(Goroutine& task, const Instruction& instruction) {
  const auto& [op, a, b, type, line] = instruction;
  Frame& frame = task.frames.back();
  // Moves the top slots into a new object. The tag goes into n: 0 for a plain box, the type's id
  // for an interface, the function's index for a bound function.
  const auto box = [&](int64_t size, int64_t tag) {
    Object* object = heap_.Box(task.Top(size)).object;
    task.Drop(size);
    task.Push({object, tag});
  };
  switch (op) {
    case Op::kNumber:
      return task.Push(Value::Int(a));
    case Op::kString:
      return task.Push(strings_[a]);
    case Op::kZero:
      return task.stack.resize(task.stack.size() + a);
    case Op::kDrop:
      return task.Drop(a);
    case Op::kDuplicate:
      return task.Push(task.Top());
    case Op::kGetLocal:
      return task.Push(Slots(task.locals).subspan(frame.locals_base + a, b));
    case Op::kSetLocal:
      std::ranges::copy(task.Top(b), task.locals.begin() + frame.locals_base + a);
      return task.Drop(b);
    case Op::kGlobal:
      return task.Push(globals_[a]);
    case Op::kNew:
      return task.Push({heap_.New(a)});
    case Op::kBox:
      return box(a, 0);
    case Op::kLoad:
      return task.Push(SlotsAt(task.Pop(), a));
    case Op::kTryLoad:
      // The null box stays as the first of a + 1 empty slots: for a = 2, two for the zero value
      // and one for false. Otherwise the value is followed by true.
      if (!task.Top().object) return task.stack.resize(task.stack.size() + a);
      task.Push(SlotsAt(task.Pop(), a));
      return task.Push(Value::Int(true));
    case Op::kStore:
      std::ranges::copy(task.Top(a), SlotsAt(task.Top(a + 1)[0], a).begin());
      return task.Drop(a + 1);
    case Op::kOffset:
      SlotsAt(task.Top(), a);
      task.Top().n += a;
      return;

    case Op::kBinary: {
      const Value right = task.Pop();
      if (b && right.n < 0) throw RuntimeError{"negative shift amount"};
      return task.Push(Apply(static_cast<Operator>(a), *type, task.Pop(), right, heap_));
    }
    case Op::kEqual: {
      const bool equal = AreEqual(task.Top(2 * type->size), task.Top(type->size), *type, program_.types);
      task.Drop(2 * type->size);
      return task.Push(Value::Int(equal));
    }
    case Op::kIsNil:
      return task.Push(Value::Int(task.Pop().IsNil()));
    case Op::kNot:
      return task.Push(Value::Int(!task.Pop().n));
    case Op::kConvert:
      return task.Push(Convert(task.Pop(), *type, program_.types[a], heap_));

    case Op::kAsSlice:
    case Op::kMakeSlice:
    case Op::kElement:
    case Op::kSlice:
    case Op::kAppend:
    case Op::kCopy:
    case Op::kLength:
    case Op::kNextRune:
      return ExecuteList(task, instruction);
    case Op::kMakeMap:
    case Op::kMapFind:
    case Op::kMapInsert:
    case Op::kMapDelete:
    case Op::kMapNext:
      return ExecuteMap(task, instruction);

    case Op::kToInterface:
      return box(type->size, type->id);
    case Op::kAssert:
      return Assert(task, *type, a);
    case Op::kMethod: {
      // An interface value is a box and a type's id. Replacing the id with the method's binder
      // gives it the shape that kBind leaves, a function bound to that box, which is then called
      // without arguments. A nil interface goes to Call as it is.
      Value& receiver = task.Top();
      if (!receiver.IsNil()) {
        const auto& methods = program_.types[receiver.n].methods;
        const auto method = methods.find(program_.strings[a]);
        if (method == methods.end()) throw Abort{"invalid method call"};
        receiver.n = method->second.binder;
      }
      return Call(task, 0);
    }

    case Op::kMakeChannel: {
      const int64_t capacity = task.Pop().n;
      if (capacity < 0) throw RuntimeError{"makechan: size out of range"};
      return task.Push(heap_.NewChannel(capacity));
    }
    case Op::kClose:
      return Close(task.Pop());
    case Op::kSelect:
      return Select(task, a, b);

    case Op::kJumpUnless:
      if (task.Pop().n) return;
      [[fallthrough]];
    case Op::kJump:
      // Counted from the following instruction, as Checker::Land works it out.
      frame.next += a;
      return;
    case Op::kBind:
      return box(b, a);
    case Op::kCall:
      return Call(task, a);
    case Op::kGo:
      // The function lies below its arguments. They are dropped only after Spawn, which is given a
      // view of this stack.
      Spawn(task.Top(a + 1)[0], task.Top(a));
      return task.Drop(a + 1);
    case Op::kDefer:
      return Defer(task, a);
    case Op::kLeave:
      // Goes by way of the epilogue, where deferred calls get their turn, and not straight to
      // kReturn.
      frame.next = frame.function->epilogue;
      return;
    case Op::kEpilogue:
      return Epilogue(task);
    case Op::kReturn:
      return Return(task);
    case Op::kPanic:
      if (task.Top().IsNil()) throw RuntimeError{"panic called with nil argument"};
      return Raise(task, task.Pop());
    // Looks at the caller's frame, since recover is called in a deferred function. Taking the
    // panic out clears it, so a second recover gets nil.
    case Op::kRecover:
      // A frame that panics calls nothing but what it has deferred.
      return task.Push(task.frames.size() < 2 ? Value{} : std::exchange(task.frames.end()[-2].panic, {}));
    case Op::kNative:
      return CallNative(task, program_.strings[a]);
  }
}

void Machine::ExecuteList(Goroutine& task, const Instruction& instruction) {
  const auto& [op, a, b, type, line] = instruction;
  // What was pushed last differs by instruction: the capacity for kMakeSlice, the index for
  // kElement, the position for kNextRune.
  const Value last = task.Pop();
  switch (op) {
    case Op::kAsSlice:
      SlotsAt(last, a);
      return task.Push({last.object, last.n, static_cast<uint32_t>(a), static_cast<uint32_t>(a)});
    case Op::kMakeSlice: {
      const int64_t length = task.Pop().n;
      // A negative capacity fails here too, as no length from 0 up is within it.
      if (length < 0 || length > last.n) throw RuntimeError{"makeslice: len out of range"};
      return task.Push(heap_.Slice(length, last.n, type->element->size));
    }
    case Op::kElement:
      return task.Push(ElementOf(task.Pop(), *type, last.n));
    case Op::kSlice: {
      const int64_t high = task.Pop().n;
      const int64_t low = task.Pop().n;
      const Value list = task.Pop();
      // All three bounds are on the stack even if the script left some out; a and b tell whether
      // high and max were given. Without max the limit is the capacity of a slice, or the length
      // of anything else.
      const int64_t max = b ? last.n : LengthOf(list, *type, type->kind == Kind::kSlice);
      return task.Push(SliceOf(list, *type, low, a ? high : list.length, max));
    }
    case Op::kAppend:
      return task.Push(Append(task.Pop(), last, type->element->size, heap_));
    case Op::kCopy:
      return task.Push(Value::Int(Copy(task.Pop(), last, type->element->size)));
    case Op::kLength:
      return task.Push(Value::Int(LengthOf(last, *type, a)));
    default:
      // Only kNextRune gets here. At position 1 of "aé" the rune is 233 and two bytes wide, so 233
      // and 3 are pushed.
      const Rune rune = DecodeRune(task.Pop().AsText().substr(last.n));
      task.Push(std::array{Value::Int(rune.value), Value::Int(last.n + rune.width)});
  }
}

void Machine::ExecuteMap(Goroutine& task, const Instruction& instruction) {
  const Op op = instruction.op;
  if (op == Op::kMakeMap) return task.Push(heap_.NewMap());
  if (op == Op::kMapNext) {
    // Going on from the last key holds whatever the loop's body has done to the map.
    const Object* previous = task.Pop().object;
    const Object* object = task.Pop().object;
    if (!object) return task.Push(Value{});
    const auto next = previous ? object->map->upper_bound(previous->text) : object->map->begin();
    return task.Push({next == object->map->end() ? nullptr : next->second});
  }

  const Type& type = *instruction.type;
  const int64_t key_size = type.key->size;
  Object* object = task.Top(key_size + 1)[0].object;
  if (!object && op == Op::kMapInsert) throw RuntimeError{"assignment to entry in nil map"};
  if (!object) KeyOf(task.Top(key_size), *type.key, program_.types);  // A key that cannot be one panics.
  Object* entry =
      object ? EntryOf(*object, task.Top(key_size), type, program_.types, heap_, op == Op::kMapInsert)
             : nullptr;
  task.Drop(key_size + 1);
  // An entry holds the key's slots and then the value's, so the value's address starts at
  // key_size: slot 2 for a key of two slots. A missing entry gives null, which kTryLoad turns into
  // zero and false.
  if (op != Op::kMapDelete) return task.Push(entry ? Value{entry, key_size} : Value{});
  if (entry) object->map->erase(entry->text);
}

void Machine::Assert(Goroutine& task, const Type& wanted, bool must_hold) {
  const Value subject = task.Pop();
  const Type* actual = subject.IsNil() ? nullptr : &program_.types[subject.n];
  const bool to_interface = wanted.kind == Kind::kInterface;
  // An interface asks only that no method is missing; any other type must be the very same object,
  // as types are compared by address.
  const bool holds = actual && (to_interface ? !actual->Missing(wanted) : actual == &wanted);
  if (!holds && must_hold) {
    throw RuntimeError{fmt::format("interface conversion: interface is {}, not {}",
                                   actual ? actual->name : "nil", wanted.name)};
  }
  if (holds) {
    // An interface shares the box as it is; a concrete type gets the slots copied out of it.
    task.Push(to_interface ? std::span<const Value>(&subject, 1) : subject.object->slots);
  } else {
    task.stack.resize(task.stack.size() + wanted.size);
  }
  if (!must_hold) task.Push(Value::Int(holds));
}

void Machine::CallNative(Goroutine& task, const std::string& name) {
  // Everything from the frame's base up is taken as arguments, so nothing else may have been
  // pushed in this frame before.
  const Slots arguments = Slots(task.stack).subspan(task.frames.back().stack_base);
  const std::optional<Value> result = FindNative(name)(natives_, arguments);
  task.Drop(arguments.size());
  if (result) task.Push(*result);
}

}  // namespace ostrel::scripts
