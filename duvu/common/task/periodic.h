// Calls a function again and again, with a pause after each call, until it fails or the Periodic is closed or
// destroyed. Work that has to wait is a loop with Sleep in a TaskGroup instead.
#pragma once

#include <functional>

#include "duvu/common/async/clock.h"
#include "duvu/common/errors/errors.h"

namespace duvu::task {

class Periodic {
 public:
  Periodic(Duration interval, std::function<Result<>()> execute)
      : interval_(interval), execute_(std::move(execute)) {}

  // Makes the first call at once and gives its result. Does nothing while running.
  Result<> Start();
  void Close();

 private:
  Result<> CheckedExecute();

  Duration interval_;
  std::function<Result<>()> execute_;
  bool running_ = false;
  Timer timer_{[this] { (void)CheckedExecute(); }};
};

}  // namespace duvu::task
