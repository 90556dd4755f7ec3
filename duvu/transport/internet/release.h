// Lets the engine drop the connections that transports keep for reuse, in every instance of the process.
#pragma once

#include <functional>

#include "duvu/common/async/intrusive_list.h"

namespace duvu::transport::internet {

// A member of a dialer that keeps connections. While it lives, ReleaserDialerConns calls its function, which
// closes and forgets them.
class ReleaseHook : public ListHook<ReleaseHook> {
 public:
  explicit ReleaseHook(std::function<void()> release);

 private:
  friend void ReleaserDialerConns();
  std::function<void()> release_;
};

void ReleaserDialerConns();

}  // namespace duvu::transport::internet
