#include "ostrel_sdk/models/timestamp.h"

#include <fmt/chrono.h>

namespace ostrel {
namespace {

using namespace std::chrono;

constexpr std::string_view kDigits = "0123456789";

// Whether the text has a digit wherever the shape has a '0', and equals it elsewhere.
bool HasShape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '0' ? !kDigits.contains(text[i]) : text[i] != shape[i]) return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int value = 0;
  for (const char digit : digits) value = value * 10 + (digit - '0');
  return value;
}

std::optional<minutes> ParseOffset(std::string_view text) {
  if (text == "Z") return minutes{};
  if (!HasShape(text, "+00:00") && !HasShape(text, "-00:00")) return std::nullopt;
  const minutes size = hours{Number(text.substr(1, 2))} + minutes{Number(text.substr(4, 2))};
  return text[0] == '-' ? -size : size;
}

}  // namespace

Timestamp Timestamp::Now() {
  const auto now = system_clock::now();
  const sys_seconds whole = floor<std::chrono::seconds>(now);
  const std::tm local = fmt::localtime(system_clock::to_time_t(whole));
  const auto wall = sys_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday} +
                    hours{local.tm_hour} + minutes{local.tm_min};
  return {.seconds = whole, .fraction = now - whole, .offset = wall - floor<minutes>(whole)};
}

std::optional<Timestamp> Timestamp::Parse(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00T00:00:00";
  if (!HasShape(text.substr(0, kShape.size()), kShape)) return std::nullopt;
  const auto date = year{Number(text.substr(0, 4))} / Number(text.substr(5, 2)) / Number(text.substr(8, 2));
  const hours hour{Number(text.substr(11, 2))};
  const minutes minute{Number(text.substr(14, 2))};
  const std::chrono::seconds second{Number(text.substr(17, 2))};
  if (!date.ok() || hour >= 24h || minute >= 60min || second >= 60s) return std::nullopt;
  text.remove_prefix(kShape.size());

  std::string fraction;
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    fraction = text.substr(0, text.find_first_not_of(kDigits));
    if (fraction.empty()) return std::nullopt;
    text.remove_prefix(fraction.size());
  }
  fraction.resize(9, '0');

  const auto offset = ParseOffset(text);
  if (!offset) return std::nullopt;
  return Timestamp{.seconds = sys_days{date} + hour + minute + second - *offset,
                   .fraction = nanoseconds{Number(fraction)},
                   .offset = *offset};
}

std::string Timestamp::String() const {
  const sys_seconds wall = seconds + offset;
  const sys_days day = floor<days>(wall);
  const year_month_day date{day};
  const hh_mm_ss time{wall - day};
  std::string text =
      fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int{date.year()}, unsigned{date.month()},
                  unsigned{date.day()}, time.hours().count(), time.minutes().count(), time.seconds().count());
  if (fraction != 0ns) {
    text += fmt::format(".{:09}", fraction.count());
    text.erase(text.find_last_not_of('0') + 1);
  }
  if (offset == 0min) return text + 'Z';
  const auto size = abs(offset).count();
  return fmt::format("{}{}{:02}:{:02}", text, offset < 0min ? '-' : '+', size / 60, size % 60);
}

}  // namespace ostrel
