// Arithmetic on constants while a script is checked. Integers are exact within 128 bits.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "ostrel_sdk/proxy/scripts/program/types.h"

namespace ostrel::scripts {

using Integer = __int128;
using Constant = std::variant<bool, Integer, double, std::string>;

std::optional<Constant> ParseNumber(std::string literal);

// The constant as a value of the type; nothing if it would overflow or lose its fraction.
std::optional<Constant> Represent(const Constant& value, const Type& type);

// Both are of one kind that has the operator. Nothing on overflow and on division by zero.
std::optional<Constant> Fold(std::string_view op, const Constant& left, const Constant& right);

}  // namespace ostrel::scripts
