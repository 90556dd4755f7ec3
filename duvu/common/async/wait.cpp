#include "duvu/common/async/wait.h"

namespace duvu {

void Waiter::Begin(std::coroutine_handle<> self, CancelScope* cancel_scope) {
  coroutine = self;
  scope = cancel_scope;
  if (scope->Reason()) return Finish(*scope->Reason());
  if (!queue_ && !deadline_) return Finish({});

  scope->Listen(*this);
  if (queue_) queue_->PushBack(*this);
  if (deadline_) {
    timer_ = std::make_unique<Timer>([this] { Finish(queue_ ? Result<>(ErrDeadlineExceeded) : Result<>()); });
    timer_->StartAt(*deadline_);
  }
}

void Waiter::Finish(Result<> outcome) {
  outcome_ = std::move(outcome);
  CancelListener::Unlink();
  timer_.reset();
  Schedule();
}

WaitQueue::~WaitQueue() {
  while (!Empty()) static_cast<Waiter&>(waiters_.Front()).Finish(ErrCanceled);
}

void WaitQueue::WakeAll() {
  while (!Empty()) static_cast<Waiter&>(waiters_.Front()).Finish({});
}

}  // namespace duvu
