// The machinery of cancellation. Every task runs in a scope that it inherits from whoever awaits it, and
// every wait listens to that scope. Most code uses it only through cancel.h and TaskGroup.
#pragma once

#include <optional>

#include "duvu/common/async/intrusive_list.h"
#include "duvu/common/errors/errors.h"

namespace duvu {

class CancelScope;

class CancelListener : public ListHook<CancelListener> {
 public:
  // Must only note the fact and schedule work, never run it.
  virtual void OnCancel(const Error& reason) = 0;

 protected:
  ~CancelListener() = default;

 private:
  friend class CancelScope;
  CancelScope* listening_to_ = nullptr;
};

// Once cancelled it stays so, and so do all scopes beneath it.
class CancelScope final : public CancelListener {
 public:
  explicit CancelScope(CancelScope* parent = nullptr);
  ~CancelScope();

  void Cancel(const Error& reason = ErrCanceled);
  const std::optional<Error>& Reason() const { return reason_; }

  // Tells the listener at once when the scope is cancelled already.
  void Listen(CancelListener& listener);

  // Whether the code that runs now belongs to this scope or one beneath it.
  bool IsActive() const;
  void Activate() { active_ = this; }
  static void Deactivate() { active_ = nullptr; }

 private:
  void OnCancel(const Error& reason) override { Cancel(reason); }
  CancelScope* Parent() const { return Linked() ? listening_to_ : nullptr; }

  static inline CancelScope* active_ = nullptr;
  std::optional<Error> reason_;
  IntrusiveList<CancelListener> listeners_;
};

}  // namespace duvu
