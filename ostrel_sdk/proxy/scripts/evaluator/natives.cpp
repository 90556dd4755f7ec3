#include "ostrel_sdk/proxy/scripts/evaluator/natives.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/core.h>

#include "ostrel_sdk/proxy/scripts/evaluator/operations.h"

namespace ostrel::scripts {
namespace {

using Outcome = std::optional<Value>;

constexpr int kMaxLogLines = 1000;
constexpr size_t kMaxLogLine = 2000;
constexpr size_t kMaxRequestBytes = 64 << 10;

Outcome Fatal(NativeContext&, Slots in) { throw Abort{std::string(in[0].AsText().substr(0, kMaxLogLine))}; }

Outcome Log(NativeContext& context, Slots in) {
  if (context.lines_logged == kMaxLogLines) return {};
  ++context.lines_logged;
  std::string line(in[0].AsText().substr(0, kMaxLogLine));
  if (line.ends_with('\n')) line.pop_back();
  std::ranges::replace_if(line, [](unsigned char c) { return c < ' '; }, ' ');
  context.host.Log(std::move(line));
  return {};
}

// The wall clock as of the first call, moved on by the steady one: setting the clock cannot falsify a ping.
Outcome Now(NativeContext&, Slots) {
  using std::chrono::nanoseconds;
  static const nanoseconds kOffset =
      std::chrono::system_clock::now().time_since_epoch() - Clock::now().time_since_epoch();
  return Value::Int(nanoseconds(Clock::now().time_since_epoch() + kOffset).count());
}

Outcome Random(NativeContext& context, Slots) { return Value::Int(static_cast<int64_t>(context.random())); }

Outcome AfterFunc(NativeContext& context, Slots in) {
  return Value::Int(context.events.StartTimer(std::chrono::nanoseconds(in[0].n), in[1]));
}

Outcome Start(NativeContext& context, Slots in) {
  size_t bytes = 0;
  const auto text = [&](const Value& value) {
    bytes += value.length + sizeof(std::string);
    if (bytes > kMaxRequestBytes) throw RuntimeError{"the request is too large"};
    return std::string(value.AsText());
  };
  Request request{static_cast<Request::Action>(in[0].n), in[1].n, text(in[2]), text(in[3]), text(in[4])};
  for (const Value& item : ElementsOf(in[5], 1)) request.header.push_back(text(item));
  return Value::Int(context.events.StartRequest(std::move(request), in[6]));
}

Outcome Cancel(NativeContext& context, Slots in) { return Value::Int(context.events.Cancel(in[0].n)); }

Outcome FormatFloat(NativeContext& context, Slots in) {
  constexpr int kMaxPrecision = 100;
  const double number = in[0].AsFloat();
  const auto format = in[1].n == 'f' ? std::chars_format::fixed : std::chars_format::scientific;
  char digits[512];
  const auto write = [&](auto... arguments) {
    return std::to_chars(digits, std::end(digits), arguments...).ptr;
  };
  char* end = in[2].n >= 0
                  ? write(number, format, static_cast<int>(std::min<int64_t>(in[2].n, kMaxPrecision)))
              : in[3].n == 32 ? write(static_cast<float>(number), format)
                              : write(number, format);
  return context.heap.Text({digits, end});
}

Outcome ParseFloat(NativeContext&, Slots in) {
  const std::string_view text = in[0].AsText();
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  SlotsAt(in[1], 1)[0] = Value::Float(number);
  return Value::Int(error == std::errc{} && end == text.data() + text.size());
}

template <double (*function)(double)>
Outcome Math(NativeContext&, Slots in) {
  return Value::Float(function(in[0].AsFloat()));
}

template <double (*function)(double, double)>
Outcome Math2(NativeContext&, Slots in) {
  return Value::Float(function(in[0].AsFloat(), in[1].AsFloat()));
}

// The rest looks into interface values that are not nil.

Value ToInterface(NativeContext& context, Value pointer, const Type& type) {
  const Slots slots = SlotsAt(pointer, type.size);
  return type.kind == Kind::kInterface ? slots[0] : Value{context.heap.Box(slots).object, type.id};
}

Value& Content(Value interface) { return SlotsAt({interface.object}, 1)[0]; }

Outcome KindOf(NativeContext& context, Slots in) {
  return Value::Int(static_cast<int>(context.types[in[0].n].kind));
}
Outcome TypeName(NativeContext& context, Slots in) { return context.heap.Text(context.types[in[0].n].name); }
Outcome Bits(NativeContext& context, Slots in) { return Value::Int(context.types[in[0].n].bits); }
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
  if (type.kind == Kind::kArray)
    return ToInterface(context, {in[0].object, index * type.element->size}, *type.element);
  const Value content = Content(in[0]);
  return ToInterface(context, type.kind == Kind::kSlice ? ElementOf(content, type, index) : content,
                     *type.element);
}

Outcome FieldName(NativeContext& context, Slots in) {
  return context.heap.Text(std::string(WithoutPackage(context.types[in[0].n].members.at(in[1].n).name)));
}

Outcome Entries(NativeContext& context, Slots in) {
  const Type& type = context.types[in[0].n];
  const Object* map = Content(in[0]).object;
  if (!map) return Value{};
  Value list = context.heap.Slice(0, 2 * map->map->size(), 1);
  for (const auto& [key, entry] : *map->map) {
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
  if (to_interface ? actual.Missing(target) != nullptr : &actual != &target) return Value::Int(false);
  std::ranges::copy(to_interface ? in.subspan(1, 1) : Slots(in[1].object->slots),
                    SlotsAt(Content(in[0]), target.size).begin());
  return Value::Int(true);
}

}  // namespace

Native FindNative(std::string_view name) {
  static const std::map<std::string_view, Native> kNatives = {{"Fatal", Fatal},
                                                              {"Log", Log},
                                                              {"Now", Now},
                                                              {"Random", Random},
                                                              {"AfterFunc", AfterFunc},
                                                              {"Start", Start},
                                                              {"Cancel", Cancel},
                                                              {"FormatFloat", FormatFloat},
                                                              {"ParseFloat", ParseFloat},
                                                              {"Floor", Math<std::floor>},
                                                              {"Round", Math<std::round>},
                                                              {"Sqrt", Math<std::sqrt>},
                                                              {"Ln", Math<std::log>},
                                                              {"Log2", Math<std::log2>},
                                                              {"Log10", Math<std::log10>},
                                                              {"Exp", Math<std::exp>},
                                                              {"Pow", Math2<std::pow>},
                                                              {"Mod", Math2<std::fmod>},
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
                                                              {"TryStore", TryStore}};
  return kNatives.at(name);
}

std::vector<Value> ToSlots(const Reply& reply, Heap& heap) {
  Value header = heap.Slice(0, reply.header.size(), 1);
  for (const std::string& item : reply.header) header.object->slots[header.length++] = heap.Text(item);
  return {heap.Text(reply.error), Value::Int(reply.status), heap.Text(reply.data), heap.Text(reply.location),
          header};
}

}  // namespace ostrel::scripts
