#include "duvu/infra/conf/cfgcommon/duration/duration.h"

#include <algorithm>
#include <limits>

#include "duvu/common/text/strings.h"

namespace duvu::infra::conf::duration {
namespace {

// Wide enough that no term and no sum can overflow before the range is tested.
using Wide = __int128;

constexpr std::pair<std::string_view, int64_t> kUnits[] = {
    {"ns", 1},         {"us", 1'000},        {"\u00b5s", 1'000},    {"\u03bcs", 1'000},
    {"ms", 1'000'000}, {"s", 1'000'000'000}, {"m", 60'000'000'000}, {"h", 3'600'000'000'000},
};

std::string_view TakeWhile(std::string_view& text, bool (*belongs)(char)) {
  const std::string_view taken(text.begin(), std::ranges::find_if_not(text, belongs));
  text.remove_prefix(taken.size());
  return taken;
}

// One number with its unit, taken from the front of the text.
std::optional<Wide> TakeTerm(std::string_view& text) {
  const std::string_view whole = TakeWhile(text, IsDigit);
  std::string_view fraction;
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    fraction = TakeWhile(text, IsDigit);
  }
  const std::string_view name = TakeWhile(text, [](char c) { return c != '.' && !IsDigit(c); });
  const auto* unit = std::ranges::find(kUnits, name, &std::pair<std::string_view, int64_t>::first);
  const auto count = whole.empty() && !fraction.empty() ? 0 : ParseInteger<uint64_t>(whole);
  if (!count || unit == std::end(kUnits)) return std::nullopt;

  Wide numerator = 0;
  Wide denominator = 1;
  for (const char digit : fraction.substr(0, 20)) {
    numerator = numerator * 10 + (digit - '0');
    denominator *= 10;
  }
  return Wide{*count} * unit->second + numerator * unit->second / denominator;
}

std::optional<int64_t> Parse(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text == "0") return 0;
  const Wide limit = Wide{std::numeric_limits<int64_t>::max()} + negative;
  Wide total = 0;
  do {
    const std::optional<Wide> term = TakeTerm(text);
    if (!term || *term > limit - total) return std::nullopt;
    total += *term;
  } while (!text.empty());
  return static_cast<int64_t>(negative ? -total : total);
}

}  // namespace

Result<> Duration::UnmarshalJSON(const json::Value& value) {
  const std::optional<int64_t> parsed = value.kind == json::Kind::kText ? Parse(value.text) : std::nullopt;
  if (!parsed) return Fail("invalid duration: ", json::Write(value));
  nanoseconds = *parsed;
  return {};
}

json::Value Duration::MarshalJSON() const {
  return json::Value::Text(DurationText(std::chrono::nanoseconds(nanoseconds)));
}

}  // namespace duvu::infra::conf::duration
