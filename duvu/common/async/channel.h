// A bounded queue of values between tasks. After Close, receivers get what is queued and then ErrEOF.
#pragma once

#include <cstddef>
#include <list>

#include "duvu/common/async/wait.h"

namespace duvu {

template <class T>
class Channel {
 public:
  explicit Channel(size_t capacity) : capacity_(capacity) {}

  // Drops the value, and says so, when the channel is full or closed.
  bool TrySend(T value) {
    if (closed_ || items_.size() >= capacity_) return false;
    items_.push_back(std::move(value));
    changed_.WakeAll();
    return true;
  }

  Task<Result<>> Send(T value) {
    while (!closed_ && items_.size() >= capacity_) CO_TRY(co_await changed_.Wait());
    if (!TrySend(std::move(value))) co_return ErrClosedPipe;
    co_return {};
  }

  Task<Result<T>> Receive() {
    while (items_.empty()) {
      if (closed_) co_return std::unexpected(ErrEOF);
      CO_TRY(co_await changed_.Wait());
    }
    Result<T> value(std::in_place, std::move(items_.front()));
    items_.pop_front();
    changed_.WakeAll();
    co_return value;
  }

  void Close() {
    closed_ = true;
    changed_.WakeAll();
  }

  bool Closed() const { return closed_; }
  size_t Size() const { return items_.size(); }

 private:
  size_t capacity_;
  // Not a deque, which allocates even while it is empty.
  std::list<T> items_;
  bool closed_ = false;
  WaitQueue changed_;
};

}  // namespace duvu
