// Reads a configuration from where its name says. The reading itself is a hook, so that those who merge
// documents need not link an HTTP client; external::Register fills it.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/async/task.h"

namespace duvu::main::confloader {

// Set at start-up, only read after.
inline Task<Result<std::string>> (*file_loader)(std::string source) = nullptr;
inline Task<Result<std::string>> (*converter)(std::vector<std::string> files, std::string input) = nullptr;

// Without the hook, every source is standard input.
Task<Result<std::string>> LoadConfig(std::string source);

Task<Result<std::string>> ReadStandardInput();

}  // namespace duvu::main::confloader
