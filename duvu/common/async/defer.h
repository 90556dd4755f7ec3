// Runs a function when a scope ends, also when a suspended task is dropped: `Defer forget([&] { ... });`.
#pragma once

#include <utility>

namespace duvu {

template <class Function>
class [[nodiscard]] Defer {
 public:
  explicit Defer(Function function) : function_(std::move(function)) {}
  Defer(const Defer&) = delete;
  Defer& operator=(const Defer&) = delete;
  ~Defer() { function_(); }

 private:
  Function function_;
};

}  // namespace duvu
