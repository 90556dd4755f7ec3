// Turns a script's text into a program: every name is resolved and every type is checked on the way.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "ostrel_sdk/proxy/scripts/program/program.h"
#include "ostrel_sdk/proxy/scripts/syntax/source.h"

namespace ostrel::scripts {

// Gives the text of a built-in package by its import path.
using PackageFinder = std::function<std::optional<std::string_view>(std::string_view path)>;

struct Entry {
  int64_t function;
  const Type* type;
  Position at;
};

// Fills `program`, and finds the function `package`.`name` of the script. Throws SourceError.
Entry Compile(std::string_view source, std::string_view package, const std::string& name,
              const PackageFinder& find_package, Program& program);

}  // namespace ostrel::scripts
