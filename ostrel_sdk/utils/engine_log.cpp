#include "ostrel_sdk/utils/engine_log.h"

#include <cstdio>
#include <ctime>

#include <fmt/chrono.h>

namespace ostrel {

std::string StampedLine(std::string_view message) {
  return fmt::format("{:%Y/%m/%d %H:%M:%S} {}{}", fmt::localtime(std::time(nullptr)), message,
                     message.ends_with('\n') ? "" : "\n");
}

void LogLine(std::string_view message) {
  const std::string line = StampedLine(message);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace ostrel
