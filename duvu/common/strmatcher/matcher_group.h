// Tells which of many patterns match. Full and domain patterns are looked up; the others are tried one by
// one.
#pragma once

#include <unordered_map>
#include <vector>

#include "duvu/common/strmatcher/matcher.h"

namespace duvu::strmatcher {

class MatcherGroup {
 public:
  // Gives the matcher's index; the first is 1.
  uint32_t Add(Matcher matcher);
  uint32_t Size() const { return count_; }

  // The indices of the full patterns, then of the domain patterns from the longest, then of the rest.
  std::vector<uint32_t> Match(std::string_view text) const;

 private:
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  using Index = std::unordered_map<std::string, std::vector<uint32_t>, Hash, std::equal_to<>>;

  uint32_t count_ = 0;
  Index full_, domains_;
  std::vector<std::pair<Matcher, uint32_t>> others_;
};

}  // namespace duvu::strmatcher
