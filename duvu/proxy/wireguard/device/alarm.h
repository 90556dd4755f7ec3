// Many deadlines on the host's one timer. The host hears only of a deadline that comes before the pending
// wake-up, so putting one off, as nearly every packet does, is a plain store.
#pragma once

#include "duvu/proxy/wireguard/device/host.h"

namespace duvu::proxy::wireguard::device {

class Alarm {
 public:
  explicit Alarm(Host& host) : host_(host) {}

  void RingBy(TimePoint when) {
    if (when >= pending_) return;
    pending_ = when;
    host_.WakeAt(when);
  }

  // The wake-up has come. Every deadline must be polled after this.
  void Rang() { pending_ = TimePoint::max(); }

 private:
  Host& host_;
  TimePoint pending_ = TimePoint::max();
};

class Deadline {
 public:
  explicit Deadline(Alarm& alarm) : alarm_(alarm) {}

  bool IsSet() const { return when_ != TimePoint::max(); }
  void Clear() { when_ = TimePoint::max(); }

  void Set(TimePoint when) {
    when_ = when;
    alarm_.RingBy(when);
  }

  // True once when the deadline has passed. Until then it asks to be woken for it.
  bool Poll(TimePoint now) {
    if (when_ > now) {
      alarm_.RingBy(when_);
      return false;
    }
    Clear();
    return true;
  }

 private:
  Alarm& alarm_;
  TimePoint when_ = TimePoint::max();
};

}  // namespace duvu::proxy::wireguard::device
