// The natives of each area, which FindNative gathers, and what they share. Only the evaluator includes this.
#pragma once

#include <span>
#include <string_view>
#include <utility>

#include "ostrel_sdk/proxy/scripts/evaluator/natives.h"

namespace ostrel::scripts {

using NativeGroup = std::span<const std::pair<const std::string_view, Native>>;

NativeGroup ReflectionNatives();  // natives_reflection.cpp

// What an interface value that is not nil holds, in the first slot of its box.
inline Value& Content(Value interface) { return SlotsAt({interface.object}, 1)[0]; }

}  // namespace ostrel::scripts
