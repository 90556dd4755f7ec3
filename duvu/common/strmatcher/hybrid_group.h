// Tells whether a domain matches any pattern of a large list. It costs one table look-up per label and one
// pass for all substrings, however many of those patterns there are; regular expressions are tried last.
#pragma once

#include <optional>
#include <unordered_map>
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
  // A full or domain pattern as added, whose text lies in `added_texts_`; gone after `Build`.
  struct Added {
    uint32_t offset;
    uint32_t size : 31;
    uint32_t covers_subdomains : 1;
  };

  // The full and domain patterns are an open-addressing table whose slots lie in blocks of one cache line.
  // With half a million patterns their texts are far larger than the processor's caches, but the blocks
  // are small enough to stay in them: a miss reads only its block, and a hit one more place, the text,
  // whose position the block tells without another read.
  static constexpr size_t kSlotsPerBlock = 30;
  struct alignas(64) Block {
    // Where the entry of the block's first used slot lies in `entries_`. The entries of its used slots
    // follow one another there, each a byte that tells whether the pattern covers subdomains and the text.
    uint32_t first_entry;
    // 0 for a free slot, else the size of the slot's entry.
    uint8_t entry_sizes[kSlotsPerBlock];
    // Some bits of the text's hash, which make a slot whose text differs unlikely to be read.
    uint8_t tags[kSlotsPerBlock];
  };
  static_assert(sizeof(Block) == 64);
  // An entry's size is kept in a byte, so longer texts go elsewhere.
  static constexpr size_t kLongText = 255 - 1;

  size_t Capacity() const { return blocks_.size() * kSlotsPerBlock; }
  // The block and the slot in it where the probe for a text of that hash starts.
  std::pair<size_t, size_t> FirstSlot(size_t hash) const;
  // The entry of the slot that holds the text, or null.
  const char* Find(std::string_view text) const;

  std::string added_texts_;
  std::vector<Added> added_;
  std::vector<Block> blocks_;
  std::string entries_;
  // Whether each text of `kLongText` bytes or more covers subdomains.
  std::unordered_map<std::string, bool> long_texts_;

  std::vector<std::string> substrings_;
  std::optional<ACAutomaton> automaton_;
  std::vector<Regex> expressions_;
};

}  // namespace duvu::strmatcher
