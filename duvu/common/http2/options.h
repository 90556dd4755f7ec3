// What can be tuned on an HTTP/2 connection, at either end.
#pragma once

#include <cstdint>

#include "duvu/common/async/clock.h"

namespace duvu::http2 {

struct Options {
  // How much the peer may send on a stream that is not being read.
  int32_t stream_window = 2 * 1024 * 1024;
  // After this much silence a PING is sent; zero sends none.
  Duration idle_timeout = 0s;
  // The connection is given up when the silence lasts this much longer.
  Duration ping_timeout = 15s;
  bool ping_without_streams = true;
  // A connection that has had no stream open for this long is closed; zero keeps it however long.
  Duration close_unused_after = 0s;
};

}  // namespace duvu::http2
