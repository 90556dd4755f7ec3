// A regular expression in RE2's syntax, searched anywhere in a text and in linear time. Copies share it.
#pragma once

#include <memory>
#include <string_view>

#include "duvu/common/errors/errors.h"

namespace re2 {
class RE2;
}

namespace duvu::strmatcher {

class Regex {
 public:
  static Result<Regex> Compile(std::string_view pattern);

  bool Match(std::string_view text) const;
  // The leftmost match; empty when there is none.
  std::string_view Find(std::string_view text) const;

 private:
  Regex() = default;
  std::shared_ptr<const re2::RE2> compiled_;
};

}  // namespace duvu::strmatcher
