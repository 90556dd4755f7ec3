// Tells whether a domain matches any pattern of a large list. It costs one table look-up per label and one
// pass for all substrings, however many of those patterns there are; regular expressions are tried last.
#pragma once

#include <optional>
#include <vector>

#include "duvu/common/strmatcher/ac_automaton.h"
#include "duvu/common/strmatcher/matcher.h"

namespace duvu::strmatcher {

class MphMatcherGroup {
 public:
  // Fails for a regular expression that does not compile. Other patterns are folded to lower case.
  Result<> AddPattern(std::string_view pattern, Type type);
  // Once, between the last pattern and the first match.
  void Build();

  // The domain is in lower case.
  bool Match(std::string_view domain) const;

 private:
  // A full or domain pattern, whose text lies in `texts_`.
  struct Key {
    uint32_t offset;
    uint32_t size : 31;
    uint32_t covers_subdomains : 1;
  };

  std::string_view Text(const Key& key) const { return {texts_.data() + key.offset, key.size}; }
  // The slot that holds the text, or else the free one where it belongs.
  size_t FindSlot(std::string_view text, size_t hash) const;

  std::string texts_;
  std::vector<Key> keys_;
  // An open-addressing table. A slot's tag is 0 when it is free, and otherwise some bits of its key's hash,
  // so most look-ups end in this small array without touching a key.
  std::vector<uint8_t> tags_;
  std::vector<uint32_t> key_of_slot_;

  std::vector<std::string> substrings_;
  std::optional<ACAutomaton> automaton_;
  std::vector<Regex> expressions_;
};

}  // namespace duvu::strmatcher
