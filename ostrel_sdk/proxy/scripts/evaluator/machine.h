// Runs a program. Its goroutines take turns on the calling thread; the machine may move to another thread
// between two calls of Run.
#pragma once

#include <deque>
#include <random>

#include "ostrel_sdk/proxy/scripts/evaluator/events.h"
#include "ostrel_sdk/proxy/scripts/evaluator/goroutine.h"
#include "ostrel_sdk/proxy/scripts/evaluator/natives.h"

namespace ostrel::scripts {

class Machine {
 public:
  // Throws Abort when the program's globals do not fit into memory.
  Machine(const Program& program, Host& host, size_t memory_limit);

  // For making arguments. Results stay valid until the next Run.
  Heap& heap() { return heap_; }

  // Calls a function and gives its results; other goroutines stay where they are. Throws Abort for a panic, a
  // deadlock, an exceeded limit and a stop, after which the machine must not run again. Given a channel for
  // the stop, the stop closes it and the function has kStopGrace more to return.
  std::vector<Value> Run(int64_t function, std::span<const Value> arguments, const std::stop_token& stop,
                         Clock::time_point deadline = Clock::time_point::max(), Value stop_channel = {});

  static constexpr std::chrono::milliseconds kStopGrace{100};

 private:
  // machine.cpp: scheduling, calls and panics
  Goroutine& Spawn(Value function, std::span<const Value> arguments);
  void SpawnCallbacks();
  void TakeTurn(Goroutine& task, const std::stop_token& stop);
  void Account(Goroutine& task);
  void Collect();
  void Call(Goroutine& task, size_t arguments);
  void Defer(Goroutine& task, size_t arguments);
  void Epilogue(Goroutine& task);
  void Return(Goroutine& task);
  void Raise(Goroutine& task, Value panic);
  void Unwind(Goroutine& task, Value panic);

  // instructions.cpp
  void Execute(Goroutine& task, const Instruction& instruction);
  void ExecuteList(Goroutine& task, const Instruction& instruction);
  void ExecuteMap(Goroutine& task, const Instruction& instruction);
  void Assert(Goroutine& task, const Type& wanted, bool must_hold);
  void CallNative(Goroutine& task, const std::string& name);

  // channels.cpp
  void Select(Goroutine& task, int64_t cases, bool has_default);
  bool TrySend(Channel& channel, Object* box);
  std::optional<Object*> TryReceive(Channel& channel);
  void Close(Value channel);
  void Complete(Waiter waiter, Object* received);
  void Wake(Goroutine& task);

  const Program& program_;
  Heap heap_;
  Events events_;
  std::mt19937_64 random_{std::random_device()()};
  NativeContext natives_;
  std::vector<Value> strings_;
  std::vector<Value> globals_;
  Value stop_channel_;  // Of the current Run; open until the stop.
  std::list<Goroutine> goroutines_;
  std::deque<Goroutine*> ready_;
};

}  // namespace ostrel::scripts
