// Runs the work of a connection-policy script away from the event loop.
#pragma once

#include <stop_token>

#include "duvu/common/async/off_loop.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// `work` takes a stop token and returns a Result. A cancelled caller returns at once, and the token tells the
// abandoned work to end.
template <class Work>
Task<std::invoke_result_t<Work&, std::stop_token>> RunScript(Work work) {
  std::stop_source stop;
  bool succeeded = false;
  Defer abandon([&] {
    if (!succeeded) stop.request_stop();
  });
  auto outcome = co_await OffLoop([work = std::move(work), token = stop.get_token()] { return work(token); });
  succeeded = outcome.has_value();
  co_return outcome;
}

}  // namespace ostrel
