// The engine's command line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string http_addr;
  std::string pprof_addr;
  int64_t parent_process_id = 0;
};

// `words` are those after the program's name. Options take one dash or two, and their value after "=" or as
// the next word; reading ends at "--" or at the first word that is no option.
Result<CommandLine> ParseCommandLine(std::span<const std::string_view> words);

std::string Usage(std::string_view program_name);

}  // namespace ostrel
