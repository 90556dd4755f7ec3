/*
 * Runs a script's goroutines in turns on one thread and keeps their call frames, deferred calls
 * and panics. Run loops until its main goroutine has no frame left: it turns finished events into
 * goroutines, waits when none is ready, and otherwise gives the front of ready_ a turn. TakeTurn
 * executes instructions and turns a RuntimeError into a panic of the script, while an Abort passes
 * through and ends Run. A goroutine stays in goroutines_ until it ends; ready_ only points at
 * those that can run.
 */
#include "ostrel_sdk/proxy/scripts/evaluator/machine.h"

#include <algorithm>
#include <utility>

namespace ostrel::scripts {
namespace {

constexpr size_t kMaxCallDepth = 10'000;
constexpr size_t kMaxGoroutines = 20'000;
constexpr int kInstructionsPerTurn = 200;

const Instruction& NextInstruction(const Goroutine& task) {
  const Frame& frame = task.frames.back();
  return frame.function->code[frame.next];
}

// A goroutine that does not block gives way only where a loop of the script starts over. The built-in
// packages rely on this in place of locks.
bool MayYieldAt(const Instruction& instruction) {
  return instruction.op == Op::kJump && instruction.a < 0 && instruction.line != 0;
}

}  // namespace

Machine::Machine(const Program& program, Host& host, size_t memory_limit)
    : program_(program),
      heap_(memory_limit),
      events_(host),
      natives_{program.types, heap_, events_, host, random_} {
  for (const std::string& text : program.strings) strings_.push_back(heap_.Text(text));
  for (const int64_t size : program.globals) globals_.push_back({heap_.New(size)});
}

std::vector<Value> Machine::Run(int64_t function, std::span<const Value> arguments,
                                const std::stop_token& stop, Clock::time_point deadline, Value stop_channel) {
  Goroutine& main = Spawn(Value::Int(function), arguments);
  stop_channel_ = stop_channel;
  std::stop_token watched = stop;
  bool stopping = false;
  while (!main.frames.empty()) {
    if (watched.stop_requested()) {
      if (!stop_channel_.object) throw Abort{"stopped"};
      // The script may see the stop and return; whatever it does then, it ends soon after.
      if (!stop_channel_.object->channel->closed) Close(stop_channel_);
      stop_channel_ = {};
      // An empty token never reports a stop, so neither this loop nor TakeTurn cuts the grace
      // period short.
      watched = {};
      stopping = true;
      deadline = std::min(deadline, Clock::now() + kStopGrace);
    }
    if (Clock::now() >= deadline) throw Abort{stopping ? "stopped" : "it takes too long"};
    SpawnCallbacks();
    if (ready_.empty()) {
      // Waiting for the stop alone counts too: the attempt fails then rather than hang until the user gives
      // up.
      if (events_.Empty()) throw Abort{"all goroutines are asleep - deadlock!"};
      events_.Wait(deadline, watched);
      continue;
    }
    Goroutine& task = *ready_.front();
    TakeTurn(task, watched);
    const bool ended = task.frames.empty();
    // A turn that ended at its hard limit, away from a loop's start, leaves the goroutine in
    // front: it goes on next, with only the stop, the deadline and new events looked at in
    // between.
    if (!ended && !task.blocked && !MayYieldAt(NextInstruction(task))) continue;
    ready_.pop_front();
    if (!ended && !task.blocked) ready_.push_back(&task);
    if (ended && &task != &main) goroutines_.erase(task.self);
  }
  stop_channel_ = {};
  std::vector<Value> results = std::move(main.stack);
  goroutines_.erase(main.self);
  return results;
}

Goroutine& Machine::Spawn(Value function, std::span<const Value> arguments) {
  if (function.IsNil()) throw Abort{"go of nil func value"};
  if (goroutines_.size() >= kMaxGoroutines) throw Abort{"too many goroutines"};
  Goroutine& task = goroutines_.emplace_back();
  task.self = std::prev(goroutines_.end());
  task.Push(function);
  task.Push(arguments);
  Call(task, arguments.size());
  Account(task);
  ready_.push_back(&task);
  return task;
}

void Machine::SpawnCallbacks() {
  for (const Events::Event& event : events_.TakeHappened()) {
    Spawn(event.callback, event.reply ? ToSlots(*event.reply, heap_) : std::vector<Value>());
  }
}

// A turn that is used up goes on to a place where the task may yield, but at most as long again.
void Machine::TakeTurn(Goroutine& task, const std::stop_token& stop) {
  // left runs from 200 down to -199: 200 instructions at will, then up to 200 more in which the
  // first place to yield ends the turn.
  for (int left = kInstructionsPerTurn; left > -kInstructionsPerTurn; --left) {
    if (task.frames.empty() || task.blocked || stop.stop_requested()) return;
    const Instruction& instruction = NextInstruction(task);
    if (left <= 0 && MayYieldAt(instruction)) return;
    // Collect does not mark values held only in C++ variables, so it runs between instructions,
    // when what is live is on a stack or in another root.
    if (heap_.WantsCollection()) Collect();
    // Advanced before the instruction runs, since that may push or pop frames; Raise and Epilogue
    // count on next being one ahead.
    ++task.frames.back().next;
    try {
      Execute(task, instruction);
    } catch (const RuntimeError& error) {
      const Value text = heap_.Text("runtime error: " + error.message);
      Raise(task, {heap_.Box({&text, 1}).object, program_.runtime_error->id});
    }
    Account(task);
  }
}

void Machine::Account(Goroutine& task) {
  const size_t bytes = task.Bytes();
  if (bytes > task.charged) heap_.Charge(bytes - std::exchange(task.charged, bytes));
}

void Machine::Collect() {
  size_t stacks = 0;
  for (const Goroutine& task : goroutines_) {
    stacks += task.Bytes();
    heap_.Mark(task.stack);
    heap_.Mark(task.locals);
    for (const Frame& frame : task.frames) heap_.Mark(std::array{frame.deferred, frame.panic});
  }
  heap_.Mark(strings_);
  heap_.Mark(globals_);
  heap_.Mark({&stop_channel_, 1});
  events_.MarkCallbacks(heap_);
  heap_.Sweep(stacks);
}

void Machine::Call(Goroutine& task, size_t arguments) {
  const Value callee = task.Top(arguments + 1)[0];
  if (callee.IsNil()) throw RuntimeError{"invalid memory address or nil pointer dereference"};
  if (task.frames.size() >= kMaxCallDepth) throw Abort{"stack overflow"};
  // With 10 slots on the stack and 2 arguments the base is 7: the callee leaves slot 7, the
  // arguments move down to 7 and 8, and the slots of the callee's object, if it has one, follow
  // them.
  const size_t base = task.stack.size() - arguments - 1;
  task.stack.erase(task.stack.begin() + base);
  if (callee.object) task.Push(callee.object->slots);
  const Function& function = program_.functions.at(callee.n);
  task.frames.push_back({.function = &function, .stack_base = base, .locals_base = task.locals.size()});
  heap_.Admit(function.locals * sizeof(Value));
  task.locals.resize(task.locals.size() + function.locals);
}

// Deferred calls form a chain of boxes, latest first. For two arguments a box holds the callee,
// both arguments and the previous box, and Epilogue takes these 4 slots apart again, calling with
// 4 - 2 arguments.
void Machine::Defer(Goroutine& task, size_t arguments) {
  Frame& frame = task.frames.back();
  task.Push(frame.deferred);
  frame.deferred = heap_.Box(task.Top(arguments + 2));
  task.Drop(arguments + 2);
}

void Machine::Epilogue(Goroutine& task) {
  Frame& frame = task.frames.back();
  task.stack.resize(frame.stack_base);
  if (const Object* call = frame.deferred.object) {
    --frame.next;  // Comes here again for the next one.
    task.Push(call->slots);
    frame.deferred = task.Pop();
    Call(task, call->slots.size() - 2);
  } else if (const Value panic = frame.panic; !panic.IsNil()) {
    Return(task);
    Unwind(task, panic);
  }
}

void Machine::Return(Goroutine& task) {
  task.locals.resize(task.frames.back().locals_base);
  task.frames.pop_back();
}

void Machine::Raise(Goroutine& task, Value panic) {
  for (auto frame = task.frames.rbegin(); frame != task.frames.rend() && !task.crashing; ++frame) {
    task.panic_line = frame->function->code[frame->next - 1].line;
    if (task.panic_line != 0) break;
  }
  Unwind(task, panic);
}

void Machine::Unwind(Goroutine& task, Value panic) {
  if (!task.frames.empty()) {
    Frame& frame = task.frames.back();
    frame.panic = panic;
    frame.next = frame.function->epilogue;
    return;
  }
  // The crash function runs on the goroutine whose frames are all gone, so a panic that leaves it
  // arrives here a second time and must not start it again.
  if (std::exchange(task.crashing, true)) throw Abort{"panic while describing a panic"};
  task.Push(std::array{Value::Int(program_.crash), panic, Value::Int(task.panic_line)});
  Call(task, 2);
}

}  // namespace ostrel::scripts
