// Task<T> is a coroutine that gives a T. It does nothing until it is awaited or spawned in a TaskGroup, and
// it is cancelled together with whoever awaits it. Destroying a suspended task unwinds it where it stands.
//
// A reference or view handed to a task must outlive it. That holds by itself for `co_await F(x)`; whatever is
// stored or spawned takes its parameters by value.
#pragma once

#include <coroutine>
#include <optional>
#include <type_traits>
#include <utility>

#include "duvu/common/errors/errors.h"

namespace duvu {

class CancelScope;

template <class T = void>
class Task;

namespace detail {

struct PromiseBase {
  struct ResumeAwaiting : std::suspend_always {
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
      return self.promise().awaiting;
    }
  };

  std::suspend_always initial_suspend() noexcept { return {}; }
  ResumeAwaiting final_suspend() noexcept { return {}; }
  [[noreturn]] void unhandled_exception() noexcept { std::terminate(); }

  std::coroutine_handle<> awaiting;
  CancelScope* scope = nullptr;
};

template <class T>
struct Promise : PromiseBase {
  Task<T> get_return_object();
  void return_value(T result) { value.emplace(std::move(result)); }
  T Take() { return std::move(*value); }
  std::optional<T> value;
};

template <>
struct Promise<void> : PromiseBase {
  Task<> get_return_object();
  void return_void() {}
  void Take() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;

  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Task() {
    if (handle_) handle_.destroy();
  }

  // Makes the task run in `scope` instead of the one of whoever awaits it.
  Task& In(CancelScope& scope) {
    handle_.promise().scope = &scope;
    return *this;
  }

  bool await_ready() const noexcept { return false; }

  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) noexcept {
    promise_type& promise = handle_.promise();
    promise.awaiting = awaiting;
    if (!promise.scope) promise.scope = awaiting.promise().scope;
    return handle_;
  }

  [[nodiscard]] T await_resume() { return handle_.promise().Take(); }

 private:
  std::coroutine_handle<promise_type> handle_;
};

template <class T>
Task<T> detail::Promise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<Promise>::from_promise(*this));
}

inline Task<> detail::Promise<void>::get_return_object() {
  return Task<>(std::coroutine_handle<Promise>::from_promise(*this));
}

// Runs a lambda coroutine and keeps its captures alive meanwhile, which calling it directly does not.
template <class Lambda>
std::invoke_result_t<Lambda&> Invoke(Lambda lambda) {
  co_return co_await lambda();
}

// `co_await CurrentScope{}` gives the scope of the running task, without suspending it.
struct CurrentScope {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> self) noexcept {
    scope = self.promise().scope;
    return false;
  }
  CancelScope* await_resume() const noexcept { return scope; }
  CancelScope* scope = nullptr;
};

}  // namespace duvu
