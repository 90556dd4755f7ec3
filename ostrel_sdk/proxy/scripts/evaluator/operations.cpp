#include "ostrel_sdk/proxy/scripts/evaluator/operations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <fmt/core.h>

#include "ostrel_sdk/proxy/scripts/syntax/runes.h"

namespace ostrel::scripts {
namespace {

constexpr int kMaxKeyDepth = 100;
constexpr size_t kMaxKeyBytes = 4 << 20;

// Integers are kept extended to 64 bits, by their sign or by zeros.
Value Wrapped(uint64_t bits, const Type& type) {
  const int spare = 64 - type.bits;
  if (type.kind == Kind::kUint) return Value::Int(static_cast<int64_t>(bits << spare >> spare));
  return Value::Int(static_cast<int64_t>(bits << spare) >> spare);
}

Value Rounded(double number, const Type& type) {
  return Value::Float(type.bits == 32 ? static_cast<float>(number) : number);
}

template <typename T>
std::optional<Value> Order(Operator op, T a, T b, Value left, Value right) {
  switch (op) {
    case Operator::kLess:
      return Value::Int(a < b);
    case Operator::kLessOrEqual:
      return Value::Int(a <= b);
    case Operator::kGreater:
      return Value::Int(a > b);
    case Operator::kGreaterOrEqual:
      return Value::Int(a >= b);
    case Operator::kMin:
      return b < a || b != b ? right : left;
    case Operator::kMax:
      return b > a || b != b ? right : left;
    default:
      return std::nullopt;
  }
}

uint64_t Divide(Operator op, bool is_signed, uint64_t a, uint64_t b) {
  if (b == 0) throw RuntimeError{"integer divide by zero"};
  if (!is_signed) return op == Operator::kDivide ? a / b : a % b;
  const auto x = static_cast<int64_t>(a);
  const auto y = static_cast<int64_t>(b);
  if (y == -1) return op == Operator::kDivide ? -a : 0;  // The smallest integer would trap.
  return op == Operator::kDivide ? x / y : x % y;
}

uint64_t ApplyToIntegers(Operator op, bool is_signed, uint64_t a, uint64_t b) {
  switch (op) {
    case Operator::kAdd:
      return a + b;
    case Operator::kSubtract:
      return a - b;
    case Operator::kMultiply:
      return a * b;
    case Operator::kAnd:
      return a & b;
    case Operator::kOr:
      return a | b;
    case Operator::kXor:
      return a ^ b;
    case Operator::kAndNot:
      return a & ~b;
    case Operator::kShiftLeft:
      return b < 64 ? a << b : 0;
    case Operator::kShiftRight:
      if (is_signed) return static_cast<int64_t>(a) >> std::min<uint64_t>(b, 63);
      return b < 64 ? a >> b : 0;
    default:
      return Divide(op, is_signed, a, b);
  }
}

// The language leaves the result open for a number out of range; in C++ it would be undefined.
uint64_t Truncate(double number) {
  if (number >= 0 && number < 0x1p64) return static_cast<uint64_t>(number);
  return number < 0 && number >= -0x1p63 ? static_cast<int64_t>(number) : std::numeric_limits<int64_t>::min();
}

Value ToText(Value value, const Type& from, Heap& heap) {
  if (from.IsInteger()) return heap.Text(EncodeRune(value.n));
  std::string text;
  for (const Value& item : ElementsOf(value, 1)) {
    text += from.element->bits == 8 ? std::string(1, static_cast<char>(item.n)) : EncodeRune(item.n);
  }
  return heap.Text(std::move(text));
}

Value FromText(std::string_view text, bool to_bytes, Heap& heap) {
  Value slice = heap.Slice(0, text.size(), 1);
  while (!text.empty()) {
    const Rune next = to_bytes ? Rune{static_cast<uint8_t>(text[0]), 1} : DecodeRune(text);
    slice.object->slots[slice.length++] = Value::Int(next.value);
    text.remove_prefix(next.width);
  }
  return slice;
}

struct KeyWriter {
  void Number(uint64_t bits) {
    for (int shift = 56; shift >= 0; shift -= 8) key += static_cast<char>(bits >> shift);
  }

  void Write(const Value* value, const Type& type, int depth) {
    if (depth > kMaxKeyDepth || key.size() > kMaxKeyBytes) throw Abort{"a value is too large to compare"};
    if (!type.comparable) throw RuntimeError{"comparing uncomparable type " + type.name};
    if (type.kind == Kind::kStruct) {
      for (const Member& field : type.members) Write(value + field.offset, *field.type, depth + 1);
    } else if (type.kind == Kind::kArray) {
      for (int64_t i = 0; i < type.length; ++i)
        Write(value + i * type.element->size, *type.element, depth + 1);
    } else if (type.kind == Kind::kInterface) {
      Number(value->n);
      if (value->n) Write(value->object->slots.data(), types[value->n], depth + 1);
    } else if (type.kind == Kind::kString) {
      if (depth > 0) Number(value->length);
      key += value->AsText();
    } else if (type.kind == Kind::kFloat) {
      has_nan |= std::isnan(value->AsFloat());
      Number(Value::Float(value->AsFloat() + 0.0).n);  // Makes both zeros one.
    } else {
      Number(value->n ^ (type.kind == Kind::kInt ? std::numeric_limits<int64_t>::min() : 0));
      if (!type.IsBasic()) Number(reinterpret_cast<uintptr_t>(value->object));
    }
  }

  const TypeTable& types;
  std::string key;
  bool has_nan = false;
};

// Text is never changed where a value sees it, so a sum whose left side ends its object's text may grow that
// text in place: `s += part` in a loop then costs as much as the parts, not the square of their sum.
Value Concatenate(Value left, Value right, Heap& heap) {
  std::string* text = left.object ? &left.object->text : nullptr;
  if (!text || left.length == 0 || right.object == left.object ||
      static_cast<size_t>(left.n) + left.length != text->size()) {
    return heap.Text(fmt::format("{}{}", left.AsText(), right.AsText()));
  }
  const size_t wanted = text->size() + right.length;
  if (wanted > text->capacity()) {
    const size_t capacity = std::max(wanted, 2 * text->capacity());
    heap.Charge(capacity - text->capacity());
    text->reserve(capacity);
  }
  text->append(right.AsText());
  return {left.object, left.n, left.length + right.length};
}

}  // namespace

Value Apply(Operator op, const Type& type, Value left, Value right, Heap& heap) {
  if (type.kind == Kind::kString) {
    if (const auto order = Order(op, left.AsText(), right.AsText(), left, right)) return *order;
    heap.Admit(size_t{left.length} + right.length);
    return Concatenate(left, right, heap);
  }
  if (type.kind == Kind::kFloat) {
    const double a = left.AsFloat();
    const double b = right.AsFloat();
    if (const auto order = Order(op, a, b, left, right)) return *order;
    if (op == Operator::kAdd || op == Operator::kSubtract)
      return Rounded(op == Operator::kAdd ? a + b : a - b, type);
    return Rounded(op == Operator::kMultiply ? a * b : a / b, type);
  }
  const bool is_signed = type.kind == Kind::kInt;
  const auto order =
      is_signed ? Order(op, left.n, right.n, left, right) : Order<uint64_t>(op, left.n, right.n, left, right);
  return order ? *order : Wrapped(ApplyToIntegers(op, is_signed, left.n, right.n), type);
}

Value Convert(Value value, const Type& from, const Type& to, Heap& heap) {
  if (to.kind == Kind::kString) return ToText(value, from, heap);
  if (from.kind == Kind::kString) return FromText(value.AsText(), to.element->bits == 8, heap);
  if (to.IsInteger()) return Wrapped(from.IsInteger() ? value.n : Truncate(value.AsFloat()), to);
  if (from.kind == Kind::kUint) return Rounded(static_cast<double>(static_cast<uint64_t>(value.n)), to);
  return Rounded(from.kind == Kind::kInt ? static_cast<double>(value.n) : value.AsFloat(), to);
}

std::string KeyOf(std::span<const Value> value, const Type& type, const TypeTable& types) {
  KeyWriter writer{types};
  writer.Write(value.data(), type, 0);
  return std::move(writer.key);
}

bool AreEqual(std::span<const Value> left, std::span<const Value> right, const Type& type,
              const TypeTable& types) {
  if (type.kind == Kind::kString) return left[0].AsText() == right[0].AsText();
  if (type.IsInteger()) return left[0].n == right[0].n;
  if (type.kind == Kind::kInterface && left[0].n != right[0].n) return false;
  KeyWriter writer{types};
  writer.Write(left.data(), type, 0);
  return !writer.has_nan && writer.key == KeyOf(right, type, types);
}

Object* EntryOf(Object& map, std::span<const Value> key, const Type& type, const TypeTable& types, Heap& heap,
                bool insert) {
  std::string text = KeyOf(key, *type.key, types);
  if (const auto found = map.map->find(text); found != map.map->end()) return found->second;
  if (!insert) return nullptr;
  heap.Charge(text.capacity());
  Object* entry = heap.New(type.key->size + type.element->size);
  entry->text = std::move(text);
  std::ranges::copy(key, entry->slots.begin());
  map.map->emplace(entry->text, entry);
  return entry;
}

Value ElementOf(Value list, const Type& type, int64_t index) {
  if (index < 0 || index >= list.length) {
    throw RuntimeError{fmt::format("index out of range [{}] with length {}", index, list.length)};
  }
  if (type.kind == Kind::kString) return Value::Int(static_cast<uint8_t>(list.AsText()[index]));
  return {list.object, list.n + index * type.element->size};
}

Value SliceOf(Value list, const Type& type, int64_t low, int64_t high, int64_t max) {
  const bool is_text = type.kind == Kind::kString;
  const int64_t capacity = is_text ? list.length : list.capacity;
  if (low < 0 || low > high || high > max || max > capacity) {
    throw RuntimeError{
        fmt::format("slice bounds out of range [{}:{}] with capacity {}", low, high, capacity)};
  }
  return {list.object, list.n + low * (is_text ? 1 : type.element->size), static_cast<uint32_t>(high - low),
          static_cast<uint32_t>(max - low)};
}

Value Append(Value slice, Value more, int64_t element_size, Heap& heap) {
  const uint32_t length = slice.length + more.length;
  if (length > slice.capacity) {
    const Value larger = heap.Slice(slice.length, std::max(length, 2 * slice.capacity), element_size);
    Copy(larger, slice, element_size);
    slice = larger;
  }
  Copy({slice.object, slice.n + slice.length * element_size, more.length}, more, element_size);
  slice.length = length;
  return slice;
}

int64_t Copy(Value to, Value from, int64_t element_size) {
  const uint32_t count = std::min(to.length, from.length);
  const int64_t slots = count * element_size;
  if (count > 0) std::memmove(SlotsAt(to, slots).data(), SlotsAt(from, slots).data(), slots * sizeof(Value));
  return count;
}

int64_t LengthOf(Value value, const Type& type, bool capacity) {
  if (!value.object) return 0;
  if (type.kind == Kind::kMap) return std::ssize(*value.object->map);
  if (type.kind != Kind::kChan) return capacity ? value.capacity : value.length;
  const Channel& channel = *value.object->channel;
  return static_cast<int64_t>(capacity ? channel.capacity : channel.buffer.size());
}

}  // namespace ostrel::scripts
