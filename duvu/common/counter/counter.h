// A count of bytes, shared by the connections that add to it and those who report it.
#pragma once

#include <atomic>
#include <cstdint>

namespace duvu {

class Counter {
 public:
  // Gives the new value.
  int64_t Add(int64_t delta) { return value_.fetch_add(delta, std::memory_order_relaxed) + delta; }
  // Gives the previous value.
  int64_t Set(int64_t value) { return value_.exchange(value, std::memory_order_relaxed); }
  int64_t Value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int64_t> value_ = 0;
};

}  // namespace duvu
