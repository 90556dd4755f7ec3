// The sources that a configuration can come from.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/async/task.h"

namespace duvu::main::confloader::external {

// Fills the hooks of confloader.
void Register();

// All of an "http://" or "https://" address, of "stdin:", or else of the file of that name.
Task<Result<std::string>> ConfigLoader(std::string source);

// One GET that must be answered with 200 within 30 seconds.
Task<Result<std::string>> FetchHTTPContent(std::string address);

// Has the control tool convert the files, with `input` as its standard input.
Task<Result<std::string>> ExtConfigLoader(std::vector<std::string> files, std::string input);

}  // namespace duvu::main::confloader::external
