// Runs the control tool "vara" from the tool directory. The tool is not shipped with us.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/async/task.h"

namespace duvu::platform::ctlcmd {

// Gives its standard output. Its standard error goes into the error, or on success into the log.
Task<Result<std::string>> Run(std::vector<std::string> arguments, std::string input = {});

}  // namespace duvu::platform::ctlcmd
