// A stream of events with a single listener. Events that come before the listener are held for it.
#pragma once

#include <deque>
#include <functional>
#include <utility>

namespace tarvikvpn {

template <class T>
class Stream {
 public:
  void add(T event) {
    if (closed_) return;
    held_.push_back(std::move(event));
    deliver();
  }

  void listen(std::function<void(const T&)> listener) {
    listener_ = std::move(listener);
    deliver();
  }

  // Drops what is held and all that follows.
  void close() {
    closed_ = true;
    held_.clear();
  }

 private:
  // An event that the listener causes waits until the listener has returned.
  void deliver() {
    if (!listener_ || delivering_) return;
    delivering_ = true;
    while (!held_.empty()) {
      const T event = std::move(held_.front());
      held_.pop_front();
      listener_(event);
    }
    delivering_ = false;
  }

  std::function<void(const T&)> listener_;
  std::deque<T> held_;
  bool delivering_ = false;
  bool closed_ = false;
};

}  // namespace tarvikvpn
