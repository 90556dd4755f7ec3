#include "ostrel_sdk/utils/engine_log.h"

#include <cstdio>

#include "duvu/common/log/logger.h"

namespace ostrel {

void LogLine(std::string_view message) {
  const std::string line = log::StampLine(message);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace ostrel
