// What this folder asks of the operating system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace duvu::platform {

// Between UTF-8 and the system's own form of a path.
std::filesystem::path ToPath(std::string_view utf8);
std::string FromPath(const std::filesystem::path& path);

// Empty when it cannot be found.
std::filesystem::path ExecutablePath();

std::optional<std::string> SystemEnv(const std::string& name);

// Lets bytes through standard output unchanged, where the system would otherwise turn "\n" into "\r\n".
void MakeStandardOutputBinary();

// The extension that programs carry.
extern const std::string_view kProgramSuffix;

}  // namespace duvu::platform
