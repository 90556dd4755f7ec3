// Named flags with defaults, read from the front of an argument list. A flag is written with one or two
// dashes, its value after "=" or as the next argument; a switch may stand alone. "--" or the first argument
// that is no flag ends them, and the rest are the arguments left.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "duvu/common/errors/errors.h"

namespace duvu::main::commands {

class FlagSet {
 public:
  // Each binds the names to a value that the caller owns and that keeps its default until parsed.
  void Text(std::vector<std::string> names, std::string* value);
  void Integer(std::vector<std::string> names, int64_t* value);
  void Switch(std::vector<std::string> names, bool* value);
  void Duration(std::vector<std::string> names, std::chrono::nanoseconds* value);
  // Each occurrence is handed to `add`, whose error fails the parse.
  void Each(std::vector<std::string> names, std::function<Result<>(const std::string&)> add);

  // A help text for a defined flag, shown by Defaults.
  void Describe(const std::string& name, std::string description);
  // One entry per described flag, in the order of their names.
  std::string Defaults() const;

  Result<> Parse(const std::vector<std::string>& arguments);
  const std::vector<std::string>& Args() const { return left_; }
  bool Parsed() const { return parsed_; }

 private:
  struct Flag {
    bool is_switch = false;
    std::function<Result<>(const std::string&)> set;
    std::string description;
  };
  void Define(const std::vector<std::string>& names, Flag flag);

  std::map<std::string, std::shared_ptr<Flag>, std::less<>> flags_;
  std::vector<std::string> left_;
  bool parsed_ = false;
};

// "1h30m", "240h", "90s", "1.5h"; units from "ns" to "h".
Result<std::chrono::nanoseconds> ParseDuration(std::string_view text);

}  // namespace duvu::main::commands
