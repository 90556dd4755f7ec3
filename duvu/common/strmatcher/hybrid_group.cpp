#include "duvu/common/strmatcher/hybrid_group.h"

#include <algorithm>

#include "duvu/common/text/strings.h"

namespace duvu::strmatcher {
namespace {

static_assert(sizeof(size_t) == 8, "the hash gives the block, the slot and the tag bits of their own");

size_t Hash(std::string_view text) { return std::hash<std::string_view>()(text); }

uint8_t Tag(size_t hash) { return static_cast<uint8_t>(hash); }

// Scales the low 32 bits of a number to [0, count).
size_t Scale(uint64_t bits, size_t count) { return ((bits & 0xffffffff) * count) >> 32; }

}  // namespace

Result<> MphMatcherGroup::AddPattern(std::string_view pattern, Type type) {
  if (type == Type::Regex) {
    expressions_.push_back(TRY(Regex::Compile(pattern)));
  } else if (type == Type::Substr) {
    substrings_.emplace_back(pattern);
  } else if (pattern.size() >= kLongText) {
    // Of two patterns with one text, the domain pattern includes the other.
    long_texts_[ToLower(pattern)] |= type == Type::Domain;
  } else {
    added_.push_back({static_cast<uint32_t>(added_texts_.size()), static_cast<uint32_t>(pattern.size()),
                      type == Type::Domain});
    added_texts_ += ToLower(pattern);
  }
  return {};
}

void MphMatcherGroup::Build() {
  if (!substrings_.empty()) automaton_.emplace(std::exchange(substrings_, {}));

  // At most half of the slots are used, so that a probe rarely leaves its block.
  blocks_.assign(2 * added_.size() / kSlotsPerBlock + 1, {});
  const auto text_of = [&](const Added& added) {
    return std::string_view(added_texts_.data() + added.offset, added.size);
  };
  // Which pattern each slot holds, while the entries are not yet laid out.
  std::vector<const Added*> added_of_slot(Capacity());
  for (const Added& added : added_) {
    const std::string_view text = text_of(added);
    const size_t hash = Hash(text);
    const auto [block, index] = FirstSlot(hash);
    for (size_t slot = block * kSlotsPerBlock + index;; slot = (slot + 1) % Capacity()) {
      const Added*& holder = added_of_slot[slot];
      if (!holder || text_of(*holder) == text) {
        if (!holder || added.covers_subdomains) holder = &added;
        blocks_[slot / kSlotsPerBlock].tags[slot % kSlotsPerBlock] = Tag(hash);
        break;
      }
    }
  }
  entries_.reserve(added_texts_.size() + added_.size());
  for (size_t slot = 0; slot < Capacity(); ++slot) {
    Block& block = blocks_[slot / kSlotsPerBlock];
    if (slot % kSlotsPerBlock == 0) block.first_entry = static_cast<uint32_t>(entries_.size());
    const Added* added = added_of_slot[slot];
    if (!added) continue;
    block.entry_sizes[slot % kSlotsPerBlock] = static_cast<uint8_t>(1 + added->size);
    entries_ += static_cast<char>(added->covers_subdomains);
    entries_ += text_of(*added);
  }
  entries_.shrink_to_fit();
  added_texts_ = {};
  added_ = {};
}

// The block comes from the top half of the hash, the slot in it from the next 24 bits, and the tag from the
// last 8.
std::pair<size_t, size_t> MphMatcherGroup::FirstSlot(size_t hash) const {
  return {Scale(hash >> 32, blocks_.size()), Scale(hash & 0xffffff00, kSlotsPerBlock)};
}

const char* MphMatcherGroup::Find(std::string_view text) const {
  const size_t hash = Hash(text);
  const uint8_t tag = Tag(hash);
  const auto entry_size = static_cast<uint8_t>(1 + text.size());
  auto [block, index] = FirstSlot(hash);
  for (;; index = 0, block = block + 1 == blocks_.size() ? 0 : block + 1) {
    const Block& slots = blocks_[block];
    for (; index < kSlotsPerBlock; ++index) {
      if (slots.entry_sizes[index] == 0) return nullptr;
      if (slots.entry_sizes[index] != entry_size || slots.tags[index] != tag) continue;
      size_t offset = slots.first_entry;
      for (size_t before = 0; before < index; ++before) offset += slots.entry_sizes[before];
      const char* entry = entries_.data() + offset;
      if (std::string_view(entry + 1, text.size()) == text) return entry;
    }
  }
}

bool MphMatcherGroup::Match(std::string_view domain) const {
  Require(!blocks_.empty(), "the matcher group is not built");
  const auto listed = [&](std::string_view suffix) {
    if (suffix.size() >= kLongText) {
      const auto found = long_texts_.find(std::string(suffix));
      return found != long_texts_.end() && (suffix.size() == domain.size() || found->second);
    }
    const char* entry = Find(suffix);
    return entry && (suffix.size() == domain.size() || *entry);
  };
  return AnySuffix(domain, listed) || (automaton_ && automaton_->Match(domain)) ||
         std::ranges::any_of(expressions_, [domain](const Regex& regex) { return regex.Match(domain); });
}

}  // namespace duvu::strmatcher
