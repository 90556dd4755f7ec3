/*
 * Implements the natives for logging, time, timers, requests and floating-point numbers, and finds
 * a native by its name. Each takes its arguments as slots and returns one value or, as an empty
 * Outcome, none; the count of logged lines sits in the NativeContext and so spans a machine's
 * runs. AfterFunc and Start only hand work to the Events, and the machine later runs their
 * callbacks in new goroutines, with the slots that ToSlots makes of a reply. FindNative joins the
 * table here with those of the other groups.
 */
#include "ostrel_sdk/proxy/scripts/evaluator/natives.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/core.h>

#include "ostrel_sdk/proxy/scripts/evaluator/native_groups.h"
#include "ostrel_sdk/proxy/scripts/evaluator/operations.h"

namespace ostrel::scripts {
namespace {

using Outcome = std::optional<Value>;

constexpr int kMaxLogLines = 1000;
constexpr size_t kMaxLogLine = 2000;
constexpr size_t kMaxRequestBytes = 64 << 10;

// An Abort, unlike a RuntimeError, is not turned into a panic by the machine, so it ends the whole
// run.
Outcome Fatal(NativeContext&, Slots in) { throw Abort{std::string(in[0].AsText().substr(0, kMaxLogLine))}; }

Outcome Log(NativeContext& context, Slots in) {
  if (context.lines_logged == kMaxLogLines) return {};
  ++context.lines_logged;
  std::string line(in[0].AsText().substr(0, kMaxLogLine));
  // Dropped before control characters become spaces, or the line would end in one: "a\nb\n" gives
  // "a b".
  if (line.ends_with('\n')) line.pop_back();
  // The unsigned parameter keeps bytes of 0x80 and above, as in UTF-8 text, from counting as
  // negative and being replaced.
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
    // Counting the string objects too bounds a header of many empty texts: where std::string takes
    // 32 bytes, 2048 of them reach the limit exactly and one more throws.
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
  // Room for the longest result: a sign, 309 digits before the point, the point and 100 digits
  // after it make 411 characters.
  char digits[512];
  const auto write = [&](auto... arguments) {
    return std::to_chars(digits, std::end(digits), arguments...).ptr;
  };
  // A negative precision asks for the fewest digits that read back as the same number. For 32 bits
  // that must be worked out on the float: 0.1 would otherwise come out as 0.10000000149011612.
  char* end = in[2].n >= 0
                  ? write(number, format, static_cast<int>(std::min<int64_t>(in[2].n, kMaxPrecision)))
              : in[3].n == 32 ? write(static_cast<float>(number), format)
                              : write(number, format);
  return context.heap.Text({digits, end});
}

// Stores what was read through the pointer in in[1] and tells whether the whole text was a number:
// "1.5x" stores 1.5 and gives 0.
Outcome ParseFloat(NativeContext&, Slots in) {
  const std::string_view text = in[0].AsText();
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  SlotsAt(in[1], 1)[0] = Value::Float(number);
  return Value::Int(error == std::errc{} && end == text.data() + text.size());
}

// A float and the integer of its bits are the same slot.
Outcome SameBits(NativeContext&, Slots in) { return in[0]; }

// The parameter's type picks the double overload of functions such as std::floor, and each
// instance is a plain function that fits Native.
template <double (*function)(double)>
Outcome Math(NativeContext&, Slots in) {
  return Value::Float(function(in[0].AsFloat()));
}

template <double (*function)(double, double)>
Outcome Math2(NativeContext&, Slots in) {
  return Value::Float(function(in[0].AsFloat(), in[1].AsFloat()));
}

}  // namespace

Native FindNative(std::string_view name) {
  static const std::map<std::string_view, Native> kNatives = [] {
    std::map<std::string_view, Native> natives = {{"Fatal", Fatal},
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
                                                  {"Sin", Math<std::sin>},
                                                  {"Cos", Math<std::cos>},
                                                  {"Tan", Math<std::tan>},
                                                  {"Asin", Math<std::asin>},
                                                  {"Acos", Math<std::acos>},
                                                  {"Atan", Math<std::atan>},
                                                  {"Atan2", Math2<std::atan2>},
                                                  {"Hypot", Math2<std::hypot>},
                                                  {"Float64bits", SameBits},
                                                  {"Float64frombits", SameBits}};
    // insert keeps an entry that is already there, so on a repeated name the earlier one wins.
    for (const auto group : {ReflectionNatives(), RegexpNatives(), CryptoNatives()})
      natives.insert(group.begin(), group.end());
    return natives;
  }();
  return kNatives.at(name);
}

std::vector<Value> ToSlots(const Reply& reply, Heap& heap) {
  // The machine passes these five slots to the callback as its arguments, in this order.
  return {heap.Text(reply.error), Value::Int(reply.status), heap.Text(reply.data), heap.Text(reply.location),
          TextSlice(reply.header, heap)};
}

}  // namespace ostrel::scripts
