// The packages that a script can import. They are written in Go, beside this file, and are checked and run
// like the script itself, with one difference: a goroutine is never interrupted inside them unless it blocks.
#pragma once

#include <optional>
#include <string_view>

namespace ostrel::scripts {

std::optional<std::string_view> FindPackage(std::string_view import_path);

}  // namespace ostrel::scripts
