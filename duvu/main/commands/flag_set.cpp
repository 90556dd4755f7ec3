#include "duvu/main/commands/flag_set.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace duvu::main::commands {

void FlagSet::Define(const std::vector<std::string>& names, Flag flag) {
  const auto shared = std::make_shared<Flag>(std::move(flag));
  for (const std::string& name : names) flags_[name] = shared;
}

void FlagSet::Text(std::vector<std::string> names, std::string* value) {
  Define(names, {false, [value](const std::string& text) -> Result<> {
                   *value = text;
                   return {};
                 }});
}

void FlagSet::Integer(std::vector<std::string> names, int64_t* value) {
  Define(names, {false, [value](const std::string& text) -> Result<> {
                   int64_t number = 0;
                   const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
                   if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
                     return Fail("invalid value \"", text, "\": not a whole number");
                   }
                   *value = number;
                   return {};
                 }});
}

void FlagSet::Switch(std::vector<std::string> names, bool* value) {
  Define(names, {true, [value](const std::string& text) -> Result<> {
                   if (text == "1" || text == "t" || text == "T" || text == "true" || text == "TRUE" ||
                       text == "True") {
                     *value = true;
                   } else if (text == "0" || text == "f" || text == "F" || text == "false" ||
                              text == "FALSE" || text == "False") {
                     *value = false;
                   } else {
                     return Fail("invalid boolean value \"", text, "\"");
                   }
                   return {};
                 }});
}

void FlagSet::Duration(std::vector<std::string> names, std::chrono::nanoseconds* value) {
  Define(names, {false, [value](const std::string& text) -> Result<> {
                   *value = TRY(ParseDuration(text));
                   return {};
                 }});
}

void FlagSet::Each(std::vector<std::string> names, std::function<Result<>(const std::string&)> add) {
  Define(names, {false, std::move(add)});
}

void FlagSet::Describe(const std::string& name, std::string description) {
  if (const auto flag = flags_.find(name); flag != flags_.end())
    flag->second->description = std::move(description);
}

std::string FlagSet::Defaults() const {
  std::string text;
  for (const auto& [name, flag] : flags_) {
    if (!flag->description.empty()) text += "  -" + name + "\n    \t" + flag->description + "\n";
  }
  return text;
}

Result<> FlagSet::Parse(const std::vector<std::string>& arguments) {
  parsed_ = true;
  size_t at = 0;
  for (; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (argument.size() < 2 || argument[0] != '-') break;
    if (argument == "--") {
      ++at;
      break;
    }
    std::string name = argument.substr(argument[1] == '-' ? 2 : 1);
    if (name.empty() || name[0] == '-' || name[0] == '=') return Fail("bad flag syntax: ", argument);
    std::optional<std::string> value;
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const auto flag = flags_.find(name);
    if (flag == flags_.end()) return Fail("flag provided but not defined: -", name);
    if (!value) {
      if (flag->second->is_switch) {
        value = "true";
      } else if (at + 1 < arguments.size()) {
        value = arguments[++at];
      } else {
        return Fail("flag needs an argument: -", name);
      }
    }
    if (const Result<> set = flag->second->set(*value); !set) {
      return Fail("invalid value \"", *value, "\" for flag -", name, ": ", set.error().String());
    }
  }
  left_.assign(arguments.begin() + static_cast<ptrdiff_t>(at), arguments.end());
  return {};
}

Result<std::chrono::nanoseconds> ParseDuration(std::string_view text) {
  static constexpr std::pair<std::string_view, double> kUnits[] = {
      {"ns", 1}, {"us", 1e3}, {"µs", 1e3}, {"ms", 1e6}, {"s", 1e9}, {"m", 60e9}, {"h", 3600e9}};
  const std::string_view whole = text;
  double sign = 1;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (text[0] == '-') sign = -1;
    text.remove_prefix(1);
  }
  if (text == "0") return std::chrono::nanoseconds(0);
  if (text.empty()) return Fail("invalid duration \"", whole, "\"");
  double total = 0;
  while (!text.empty()) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || !std::isfinite(number) || number < 0) {
      return Fail("invalid duration \"", whole, "\"");
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    // "ms" stands before "m" and "s", so the first unit that fits is the right one.
    const auto unit =
        std::ranges::find_if(kUnits, [&](const auto& entry) { return text.starts_with(entry.first); });
    if (unit == std::end(kUnits)) return Fail("missing or unknown unit in duration \"", whole, "\"");
    text.remove_prefix(unit->first.size());
    const double scale = unit->second;
    total += number * scale;
  }
  if (total > 9.2e18) return Fail("invalid duration \"", whole, "\"");
  return std::chrono::nanoseconds(static_cast<int64_t>(sign * total));
}

}  // namespace duvu::main::commands
