// The process's one event loop. Everything in this folder belongs to the thread that runs it, except Post.
#pragma once

#include <coroutine>
#include <functional>

#include "duvu/common/async/intrusive_list.h"

namespace duvu {

class CancelScope;

// Runs a function on the loop. May be called from any thread.
void Post(std::move_only_function<void()> function);

// Runs the loop on this thread until `done` is set. Programs use it through BlockOn.
void RunLoopUntil(const bool& done);

// A suspended coroutine's place in a queue: first of those waiting for something, then of those ready to run.
class Resumption : public ListHook<Resumption> {
 public:
  // Queues the coroutine behind those that are ready already.
  void Schedule();

  std::coroutine_handle<> coroutine;
  CancelScope* scope = nullptr;
};

}  // namespace duvu
