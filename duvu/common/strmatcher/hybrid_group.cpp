#include "duvu/common/strmatcher/hybrid_group.h"

#include <algorithm>
#include <bit>

#include "duvu/common/text/strings.h"

namespace duvu::strmatcher {
namespace {

size_t Hash(std::string_view text) { return std::hash<std::string_view>()(text); }

uint8_t Tag(size_t hash) { return std::max<uint8_t>(1, hash >> 56); }

}  // namespace

Result<> MphMatcherGroup::AddPattern(std::string_view pattern, Type type) {
  if (type == Type::Regex) {
    expressions_.push_back(TRY(Regex::Compile(pattern)));
  } else if (type == Type::Substr) {
    substrings_.emplace_back(pattern);
  } else {
    keys_.push_back(
        {static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(pattern.size()), type == Type::Domain});
    texts_ += ToLower(pattern);
  }
  return {};
}

void MphMatcherGroup::Build() {
  if (!substrings_.empty()) automaton_.emplace(std::exchange(substrings_, {}));
  texts_.shrink_to_fit();
  keys_.shrink_to_fit();

  tags_.resize(std::bit_ceil(2 * keys_.size() + 1));
  key_of_slot_.resize(tags_.size());
  for (uint32_t index = 0; index < keys_.size(); ++index) {
    const std::string_view text = Text(keys_[index]);
    const size_t hash = Hash(text);
    const size_t slot = FindSlot(text, hash);
    // Of two patterns with one text, the domain pattern includes the other.
    if (tags_[slot] == 0 || keys_[index].covers_subdomains) key_of_slot_[slot] = index;
    tags_[slot] = Tag(hash);
  }
}

size_t MphMatcherGroup::FindSlot(std::string_view text, size_t hash) const {
  for (size_t probe = hash;; ++probe) {
    const size_t slot = probe & (tags_.size() - 1);
    if (tags_[slot] == 0 || (tags_[slot] == Tag(hash) && Text(keys_[key_of_slot_[slot]]) == text))
      return slot;
  }
}

bool MphMatcherGroup::Match(std::string_view domain) const {
  Require(!tags_.empty(), "the matcher group is not built");
  const auto listed = [&](std::string_view suffix) {
    const size_t slot = FindSlot(suffix, Hash(suffix));
    return tags_[slot] != 0 &&
           (suffix.size() == domain.size() || keys_[key_of_slot_[slot]].covers_subdomains);
  };
  return AnySuffix(domain, listed) || (automaton_ && automaton_->Match(domain)) ||
         std::ranges::any_of(expressions_, [domain](const Regex& regex) { return regex.Match(domain); });
}

}  // namespace duvu::strmatcher
