// Natives that look into values of any type, for the packages that encode and sort them. They take interface
// values that are not nil, of a kind that fits; packages/internal/native.go describes each.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "ostrel_sdk/proxy/scripts/evaluator/native_groups.h"
#include "ostrel_sdk/proxy/scripts/evaluator/operations.h"

namespace ostrel::scripts {
namespace {

using Outcome = std::optional<Value>;

// Turns the value at a pointer into an interface value: a box of its slots with the type's id. A
// value that is itself an interface is returned as it is, since it already carries the id of what
// it holds.
Value ToInterface(NativeContext& context, Value pointer, const Type& type) {
  const Slots slots = SlotsAt(pointer, type.size);
  return type.kind == Kind::kInterface ? slots[0] : Value{context.heap.Box(slots).object, type.id};
}

Outcome KindOf(NativeContext& context, Slots in) {
  return Value::Int(static_cast<int>(context.types[in[0].n].kind));
}
Outcome TypeName(NativeContext& context, Slots in) { return context.heap.Text(context.types[in[0].n].name); }
Outcome Bits(NativeContext& context, Slots in) { return Value::Int(context.types[in[0].n].bits); }
// Serves AsBool, AsInt, AsFloat and AsString alike, since each of these values fills one slot and
// needs no conversion.
Outcome Plain(NativeContext&, Slots in) { return Content(in[0]); }
Outcome IsNil(NativeContext&, Slots in) { return Value::Int(Content(in[0]).IsNil()); }
Outcome Comparable(NativeContext& context, Slots in) { return Value::Int(context.types[in[0].n].comparable); }

Outcome Len(NativeContext& context, Slots in) {
  const Type& type = context.types[in[0].n];
  if (type.kind == Kind::kStruct) return Value::Int(std::ssize(type.members));
  return Value::Int(type.kind == Kind::kArray ? type.length : LengthOf(Content(in[0]), type));
}

Outcome Part(NativeContext& context, Slots in) {
  const Type& type = context.types[in[0].n];
  const int64_t index = in[1].n;
  if (type.kind == Kind::kStruct) {
    const Member& field = type.members.at(index);
    return ToInterface(context, {in[0].object, field.offset}, *field.type);
  }
  // A pointer counts slots, not elements: element 2 of an array of 3-slot elements starts at slot
  // 6.
  if (type.kind == Kind::kArray)
    return ToInterface(context, {in[0].object, index * type.element->size}, *type.element);
  // Slices index their elements; for other kinds, such as pointers, the content itself is the
  // address and the index plays no part.
  const Value content = Content(in[0]);
  return ToInterface(context, type.kind == Kind::kSlice ? ElementOf(content, type, index) : content,
                     *type.element);
}

Outcome FieldName(NativeContext& context, Slots in) {
  return context.heap.Text(std::string(WithoutPackage(context.types[in[0].n].members.at(in[1].n).name)));
}

// Gives a flat list of key, value, key, value, so it needs twice the map's size; a nil map gives a
// nil list.
Outcome Entries(NativeContext& context, Slots in) {
  const Type& type = context.types[in[0].n];
  const Object* map = Content(in[0]).object;
  if (!map) return Value{};
  Value list = context.heap.Slice(0, 2 * map->map->size(), 1);
  for (const auto& [key, entry] : *map->map) {
    // An entry object holds the key's slots first and the value's right after: with a 1-slot key
    // the value starts at slot 1.
    list.object->slots[list.length++] = ToInterface(context, {entry}, *type.key);
    list.object->slots[list.length++] = ToInterface(context, {entry, type.key->size}, *type.element);
  }
  return list;
}

Outcome Swap(NativeContext& context, Slots in) {
  const Type& type = context.types[in[0].n];
  const auto element = [&](Value index) {
    return SlotsAt(ElementOf(Content(in[0]), type, index.n), type.element->size);
  };
  std::ranges::swap_ranges(element(in[1]), element(in[2]));
  return {};
}

Outcome TryStore(NativeContext& context, Slots in) {
  const Type& target = *context.types[in[0].n].element;
  const Type& actual = context.types[in[1].n];
  const bool to_interface = target.kind == Kind::kInterface;
  // Types are compared by address, so this counts on the table holding each type once. For an
  // interface target the actual type must instead miss none of its methods.
  if (to_interface ? actual.Missing(target) != nullptr : &actual != &target) return Value::Int(false);
  // An interface target takes the interface slot whole, type id included; any other takes the
  // slots inside the box.
  std::ranges::copy(to_interface ? in.subspan(1, 1) : Slots(in[1].object->slots),
                    SlotsAt(Content(in[0]), target.size).begin());
  return Value::Int(true);
}

// What a pointer in an interface points to.
const Type& PointeeOf(NativeContext& context, Value pointer) { return *context.types[pointer.n].element; }
Slots TargetOf(NativeContext& context, Value pointer) {
  return SlotsAt(Content(pointer), PointeeOf(context, pointer).size);
}

Outcome ElementKind(NativeContext& context, Slots in) {
  return Value::Int(static_cast<int>(PointeeOf(context, in[0]).kind));
}
Outcome ElementName(NativeContext& context, Slots in) {
  return context.heap.Text(PointeeOf(context, in[0]).name);
}
Outcome KeyName(NativeContext& context, Slots in) {
  return context.heap.Text(PointeeOf(context, in[0]).key->name);
}
Outcome FieldTag(NativeContext& context, Slots in) {
  return context.heap.Text(context.types[in[0].n].members.at(in[1].n).tag);
}
Outcome Embedded(NativeContext& context, Slots in) {
  return Value::Int(context.types[in[0].n].members.at(in[1].n).embedded);
}

Outcome ZeroOf(NativeContext& context, Slots in) {
  const Type& type = PointeeOf(context, in[0]);
  if (type.kind == Kind::kInterface) return Value{};
  return Value{context.heap.New(type.size), type.id};
}

// Makes an interface value that holds the given pointer. This works only for types whose pointer
// type the program's table has, because the result needs that type's id.
Value PointerTo(NativeContext& context, Value at, const Type& type) {
  const Type* pointer = context.types.FindPointerTo(&type);
  if (!pointer) throw RuntimeError{"cannot take the address of a value of type " + type.name};
  SlotsAt(at, type.size);
  return {context.heap.Box({&at, 1}).object, pointer->id};
}

Outcome PartPointer(NativeContext& context, Slots in) {
  const Type& type = context.types[in[0].n];
  const int64_t index = in[1].n;
  if (type.kind == Kind::kSlice) {
    return PointerTo(context, ElementOf(Content(in[0]), type, index), *type.element);
  }
  const Type& whole = *type.element;
  const Value pointer = Content(in[0]);
  if (whole.kind == Kind::kStruct) {
    const Member& field = whole.members.at(index);
    // The pointer may itself lead into the middle of an object, so offsets add up: from slot 4, a
    // field at offset 2 is at slot 6.
    return PointerTo(context, {pointer.object, pointer.n + field.offset}, *field.type);
  }
  // Checked against the array's own length, since the array may be part of a larger object where
  // an index past its end would reach its neighbours.
  if (index < 0 || index >= whole.length) throw RuntimeError{"index out of range"};
  return PointerTo(context, {pointer.object, pointer.n + index * whole.element->size}, *whole.element);
}

// Sets the target up for use: a slice gets the given length and keeps its elements, while a map or
// pointer gets a new map or element and ignores the length.
Outcome Make(NativeContext& context, Slots in) {
  const Type& type = PointeeOf(context, in[0]);
  Value& target = TargetOf(context, in[0])[0];
  if (type.kind == Kind::kSlice) {
    const int64_t length = in[1].n;
    if (length < 0 || length > std::numeric_limits<uint32_t>::max()) throw RuntimeError{"len out of range"};
    if (!target.object || length > target.capacity) {
      // Growing at least doubles the capacity, so that lengthening by one element at a time copies
      // rarely: from capacity 4, length 5 gives 8 and length 20 gives 20.
      const Value larger =
          context.heap.Slice(length, std::max<int64_t>(length, 2 * target.capacity), type.element->size);
      Copy(larger, target, type.element->size);
      target = larger;
    }
    target.length = static_cast<uint32_t>(length);
  } else if (type.kind == Kind::kMap) {
    target = context.heap.NewMap();
  } else {
    target = {context.heap.New(type.element->size)};
  }
  return {};
}

Outcome Zero(NativeContext& context, Slots in) {
  std::ranges::fill(TargetOf(context, in[0]), Value{});
  return {};
}

// A decimal integer of the type, if it has one.
std::optional<Value> IntegerOf(std::string_view text, const Type& type) {
  const auto parse = [&](auto number) -> std::optional<decltype(number)> {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
  };
  if (type.kind == Kind::kInt) {
    const auto number = parse(int64_t{});
    // For 8 bits the limit is 128, which admits -128 to 127. With 64 bits it is 0, meaning no
    // further check, as from_chars already refuses what does not fit.
    const int64_t limit = type.bits == 64 ? 0 : int64_t{1} << (type.bits - 1);
    if (!number || (limit && (*number < -limit || *number >= limit))) return std::nullopt;
    return Value::Int(*number);
  }
  const auto number = text.starts_with('-') ? std::nullopt : parse(uint64_t{});
  // For 8 bits, 255 >> 8 is 0 and passes, while 256 >> 8 is 1 and fails. Shifting by 64 would be
  // undefined, hence the test of bits.
  if (!number || (type.bits < 64 && *number >> type.bits)) return std::nullopt;
  // Values from 2^63 up keep their bits and sit in the slot as negative numbers.
  return Value::Int(static_cast<int64_t>(*number));
}

// Gives a pointer to the value under a key written as text, so that the caller can fill it in.
// Text that cannot be read as a key of the type gives nil, before any entry is looked up; a nil
// map panics.
Outcome MapValue(NativeContext& context, Slots in) {
  const Type& type = PointeeOf(context, in[0]);
  Object* map = TargetOf(context, in[0])[0].object;
  if (!map) throw RuntimeError{"assignment to entry in nil map"};
  const std::string_view text = in[1].AsText();
  const std::optional<Value> key = type.key->kind == Kind::kString ? context.heap.Text(std::string(text))
                                   : type.key->IsInteger()         ? IntegerOf(text, *type.key)
                                                                   : std::nullopt;
  if (!key) return Value{};
  Object* entry = EntryOf(*map, {&*key, 1}, type, context.types, context.heap, true);
  return PointerTo(context, {entry, type.key->size}, *type.element);
}

Outcome SetNumber(NativeContext& context, Slots in) {
  const Type& type = PointeeOf(context, in[0]);
  const std::string_view text = in[1].AsText();
  std::optional<Value> number;
  if (type.IsInteger()) {
    number = IntegerOf(text, type);
  } else if (type.kind == Kind::kFloat) {
    double x = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), x);
    const double limit =
        type.bits == 32 ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
    // The comparison also refuses infinity and NaN, which from_chars can read; for 32 bits 1e39 is
    // refused too, before the narrowing cast.
    if (error == std::errc{} && end == text.data() + text.size() && std::abs(x) <= limit) {
      number = Value::Float(type.bits == 32 ? static_cast<float>(x) : x);
    }
  }
  if (number) TargetOf(context, in[0])[0] = *number;
  return Value::Int(number.has_value());
}

Outcome SetPlain(NativeContext& context, Slots in) {
  const Type& type = PointeeOf(context, in[0]);
  const Kind kind = context.types[in[1].n].kind;
  // Kinds are compared rather than types, so a string also fits a named string type; numbers go
  // through SetNumber.
  const bool fits = type.kind == kind && (kind == Kind::kBool || kind == Kind::kString);
  if (fits) TargetOf(context, in[0])[0] = Content(in[1]);
  return Value::Int(fits);
}

constexpr std::pair<const std::string_view, Native> kReflection[] = {
    {"KindOf", KindOf},
    {"TypeName", TypeName},
    {"Bits", Bits},
    {"AsBool", Plain},
    {"AsInt", Plain},
    {"AsFloat", Plain},
    {"AsString", Plain},
    {"IsNil", IsNil},
    {"Comparable", Comparable},
    {"Len", Len},
    {"Part", Part},
    {"FieldName", FieldName},
    {"Entries", Entries},
    {"Swap", Swap},
    {"TryStore", TryStore},
    {"ElementKind", ElementKind},
    {"ElementName", ElementName},
    {"FieldTag", FieldTag},
    {"Embedded", Embedded},
    {"ZeroOf", ZeroOf},
    {"PartPointer", PartPointer},
    {"Make", Make},
    {"Zero", Zero},
    {"MapValue", MapValue},
    {"SetNumber", SetNumber},
    {"SetPlain", SetPlain},
    {"KeyName", KeyName},
};

}  // namespace

NativeGroup ReflectionNatives() { return kReflection; }

}  // namespace ostrel::scripts
