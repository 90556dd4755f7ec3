#include "duvu/common/strmatcher/matcher_group.h"

namespace duvu::strmatcher {

uint32_t MatcherGroup::Add(Matcher matcher) {
  ++count_;
  if (matcher.Kind() == Type::Full) {
    full_[matcher.Pattern()].push_back(count_);
  } else if (matcher.Kind() == Type::Domain) {
    domains_[matcher.Pattern()].push_back(count_);
  } else {
    others_.emplace_back(std::move(matcher), count_);
  }
  return count_;
}

std::vector<uint32_t> MatcherGroup::Match(std::string_view text) const {
  std::vector<uint32_t> indices;
  const auto collect = [&indices](const Index& index, std::string_view key) {
    if (const auto found = index.find(key); found != index.end()) {
      indices.insert(indices.end(), found->second.begin(), found->second.end());
    }
    return false;
  };
  collect(full_, text);
  if (!text.empty()) AnySuffix(text, [&](std::string_view suffix) { return collect(domains_, suffix); });
  for (const auto& [matcher, index] : others_) {
    if (matcher.Match(text)) indices.push_back(index);
  }
  return indices;
}

}  // namespace duvu::strmatcher
