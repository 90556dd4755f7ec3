// The engine's own log, on standard error. Safe on any thread.
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "ostrel_sdk/utils/foundation.h"

template <>
struct fmt::formatter<duvu::Error> : fmt::formatter<std::string> {
  auto format(const duvu::Error& error, format_context& context) const {
    return formatter<std::string>::format(error.String(), context);
  }
};

namespace ostrel {

// The message behind the local date and time.
void LogLine(std::string_view message);

// Writes the lines of one service: `log_("Stop() begin")` gives "ProxyService.Stop() begin".
class ServiceLog {
 public:
  explicit ServiceLog(std::string tag) : tag_(std::move(tag)) {}

  template <class... Values>
  void operator()(fmt::format_string<Values...> format, Values&&... values) const {
    LogLine(tag_ + '.' + fmt::format(format, std::forward<Values>(values)...));
  }

 private:
  std::string tag_;
};

}  // namespace ostrel
