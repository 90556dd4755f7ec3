#include "duvu/common/async/mutex.h"

#include "duvu/common/async/defer.h"

namespace duvu {

Task<Result<Mutex::Guard>> Mutex::Lock() {
  if (!locked_ && line_.Empty()) {
    locked_ = true;
    co_return Guard(this);
  }
  Ticket ticket;
  line_.PushBack(ticket);
  // A task that gives up its place passes the turn on. Its ticket is unlinked only if the mutex is gone.
  Defer leave([&] {
    if (!ticket.Linked()) return;
    ticket.Unlink();
    WakeFirst();
  });
  CO_TRY(co_await ticket.turn.Wait());
  locked_ = true;
  co_return Guard(this);
}

void Mutex::WakeFirst() {
  if (!locked_ && !line_.Empty()) line_.Front().turn.WakeAll();
}

void Mutex::Unlock::operator()(Mutex* mutex) const {
  mutex->locked_ = false;
  mutex->WakeFirst();
}

}  // namespace duvu
