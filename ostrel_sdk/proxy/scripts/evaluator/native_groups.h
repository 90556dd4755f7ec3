// The natives of each area, which FindNative gathers, and what they share. Only the evaluator includes this.
#pragma once

#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ostrel_sdk/proxy/scripts/evaluator/natives.h"

namespace ostrel::scripts {

using NativeGroup = std::span<const std::pair<const std::string_view, Native>>;

NativeGroup ReflectionNatives();  // natives_reflection.cpp
NativeGroup RegexpNatives();      // natives_regexp.cpp
NativeGroup CryptoNatives();      // natives_crypto.cpp

// A []byte or []int of the values.
template <typename Range>
Value IntSlice(const Range& values, Heap& heap) {
  Value slice = heap.Slice(0, std::size(values), 1);
  for (const auto value : values) slice.object->slots[slice.length++] = Value::Int(value);
  return slice;
}

// A []string of the texts.
template <typename Range>
Value TextSlice(const Range& texts, Heap& heap) {
  Value slice = heap.Slice(0, std::size(texts), 1);
  for (const auto& text : texts) slice.object->slots[slice.length++] = heap.Text(std::string(text));
  return slice;
}

// What an interface value that is not nil holds, in the first slot of its box.
inline Value& Content(Value interface) { return SlotsAt({interface.object}, 1)[0]; }

}  // namespace ostrel::scripts
