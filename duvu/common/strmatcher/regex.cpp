#include "duvu/common/strmatcher/regex.h"

#include <re2/re2.h>

namespace duvu::strmatcher {

Result<Regex> Regex::Compile(std::string_view pattern) {
  Regex regex;
  regex.compiled_ = std::make_shared<const RE2>(pattern, RE2::Quiet);
  if (!regex.compiled_->ok()) return Error("error parsing regexp: " + regex.compiled_->error());
  return regex;
}

bool Regex::Match(std::string_view text) const { return RE2::PartialMatch(text, *compiled_); }

std::string_view Regex::Find(std::string_view text) const {
  re2::StringPiece found;
  if (!compiled_->Match(text, 0, text.size(), RE2::UNANCHORED, &found, 1)) return {};
  return {found.data(), found.size()};
}

}  // namespace duvu::strmatcher
