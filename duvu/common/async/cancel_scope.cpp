/*
 * Passes cancellation down a tree in which a child scope is a listener of its parent.
 */
#include "duvu/common/async/cancel_scope.h"

namespace duvu {

CancelScope::CancelScope(CancelScope* parent) {
  if (parent) parent->Listen(*this);
}

CancelScope::~CancelScope() {
  // Parent() still works here, as the link is undone only after this body.
  if (active_ == this) active_ = Parent();
}

void CancelScope::Cancel(const Error& reason) {
  if (reason_) return;
  // Set before the listeners hear of it, so a nested Cancel returns at once.
  reason_ = reason;
  listeners_.ForEach([&](CancelListener& listener) { listener.OnCancel(reason); });
}

void CancelScope::Listen(CancelListener& listener) {
  listener.listening_to_ = this;
  listeners_.PushBack(listener);
  if (reason_) listener.OnCancel(*reason_);
}

bool CancelScope::IsActive() const {
  for (const CancelScope* scope = active_; scope; scope = scope->Parent()) {
    if (scope == this) return true;
  }
  return false;
}

}  // namespace duvu
