// Excludes other tasks across waits: `auto lock = CO_TRY(co_await mutex.Lock());`. Tasks get it in the order
// that they asked.
#pragma once

#include <memory>

#include "duvu/common/async/wait.h"

namespace duvu {

class Mutex {
  struct Unlock {
    void operator()(Mutex* mutex) const;
  };

 public:
  using Guard = std::unique_ptr<Mutex, Unlock>;

  Task<Result<Guard>> Lock();
  bool Locked() const { return locked_; }

 private:
  struct Ticket : ListHook<Ticket> {
    WaitQueue turn;
  };
  void WakeFirst();

  bool locked_ = false;
  IntrusiveList<Ticket> line_;
};

}  // namespace duvu
