// Runs a program to its end, with no shell and no console window. This blocks: call it off the loop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "duvu/common/errors/errors.h"

namespace duvu::platform {

struct ProcessOutcome {
  int exit_code = 0;  // 128 plus the signal's number for a program that a signal ended.
  std::string output;
  std::string errors;
};

// `program` is a path, and is not searched for. Fails when the program cannot be run, not when it reports
// failure.
Result<ProcessOutcome> RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                                  std::string_view input = {});

}  // namespace duvu::platform
