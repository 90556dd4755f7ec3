// The few functions that the built-in packages cannot write in Go. packages/internal/native.go declares and
// describes them; scripts cannot import it.
#pragma once

#include <memory>
#include <random>

#include "ostrel_sdk/proxy/scripts/evaluator/events.h"
#include "ostrel_sdk/proxy/scripts/program/types.h"

namespace ostrel::scripts {

class RegexpCache;  // regexp_cache.h

struct NativeContext {
  const TypeTable& types;
  Heap& heap;
  Events& events;
  Host& host;
  std::mt19937_64& random;
  int lines_logged = 0;
  std::shared_ptr<RegexpCache> regexps;  // Made on first use.
};

using Native = std::optional<Value> (*)(NativeContext& context, Slots arguments);

Native FindNative(std::string_view name);

// A reply as the script's record of it.
std::vector<Value> ToSlots(const Reply& reply, Heap& heap);

}  // namespace ostrel::scripts
