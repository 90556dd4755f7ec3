// What the language's operators and conversions do to values. Faults throw RuntimeError.
#pragma once

#include "ostrel_sdk/proxy/scripts/evaluator/heap.h"
#include "ostrel_sdk/proxy/scripts/program/program.h"

namespace ostrel::scripts {

Value Apply(Operator op, const Type& type, Value left, Value right, Heap& heap);
Value Convert(Value value, const Type& from, const Type& to, Heap& heap);

// Bytes that are the same exactly for equal values, and that sort integers and strings in their order.
std::string KeyOf(std::span<const Value> value, const Type& type, const TypeTable& types);
bool AreEqual(std::span<const Value> left, std::span<const Value> right, const Type& type,
              const TypeTable& types);

// The entry of a map of the type that holds the key, made if asked for and absent; null if absent. Its slots
// hold the key, then the value.
Object* EntryOf(Object& map, std::span<const Value> key, const Type& type, const TypeTable& types, Heap& heap,
                bool insert);

Value ElementOf(Value list, const Type& type, int64_t index);
Value SliceOf(Value list, const Type& type, int64_t low, int64_t high, int64_t max);
Value Append(Value slice, Value more, int64_t element_size, Heap& heap);
int64_t Copy(Value to, Value from, int64_t element_size);
int64_t LengthOf(Value value, const Type& type, bool capacity = false);

}  // namespace ostrel::scripts
