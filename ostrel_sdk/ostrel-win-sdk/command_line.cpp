#include "ostrel_sdk/ostrel-win-sdk/command_line.h"

#include <fmt/format.h>

#include "duvu/common/text/strings.h"

namespace ostrel {
namespace {

Result<> SetOption(CommandLine& line, std::string_view name, std::string_view value) {
  bool valid = true;
  if (name == "http_addr") {
    line.http_addr = value;
  } else if (name == "pprof_addr") {
    line.pprof_addr = value;
  } else if (name == "v") {
    line.version = value == "true";
    valid = line.version || value == "false";
  } else {
    const auto id = ParseInteger<int64_t>(value);
    line.parent_process_id = id.value_or(0);
    valid = id.has_value();
  }
  if (!valid) return Fail("invalid value \"", value, "\" for option -", name);
  return {};
}

}  // namespace

Result<CommandLine> ParseCommandLine(std::span<const std::string_view> words) {
  CommandLine line;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (word == "--" || word == "-" || !word.starts_with('-')) break;
    word.remove_prefix(word.starts_with("--") ? 2 : 1);
    const size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    if (name == "h" || name == "help") return CommandLine{.help = true};
    if (name != "v" && name != "http_addr" && name != "pprof_addr" && name != "parent_process_id") {
      return Fail("unknown option -", name);
    }

    if (equals != word.npos) {
      TRY(SetOption(line, name, word.substr(equals + 1)));
    } else if (name == "v") {
      line.version = true;
    } else if (++i < words.size()) {
      TRY(SetOption(line, name, words[i]));
    } else {
      return Fail("option -", name, " needs a value");
    }
  }
  return line;
}

std::string Usage(std::string_view program_name) {
  constexpr std::pair<std::string_view, std::string_view> kOptions[] = {
      {"-v", "show version"},
      {"-http_addr 127.0.0.1:8600", "http listen address"},
      {"-parent_process_id number", "parent process id"},
      {"[-pprof_addr 127.0.0.1:6789]", "pprof listen address"}};
  std::string text = fmt::format("Usage of {}:\n", program_name);
  for (const auto& [example, meaning] : kOptions) {
    text += fmt::format("  {} {:<30} # {}\n", program_name, example, meaning);
  }
  return text;
}

}  // namespace ostrel
