#include "duvu/common/strmatcher/ac_automaton.h"

#include <queue>

#include "duvu/common/text/strings.h"

namespace duvu::strmatcher {

ACAutomaton::ACAutomaton(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) {
    for (const char byte : pattern) {
      uint8_t& own = class_of_[static_cast<uint8_t>(ToLower(byte))];
      if (own == 0) own = static_cast<uint8_t>(classes_++);
    }
  }
  for (char capital = 'A'; capital <= 'Z'; ++capital) class_of_[capital] = class_of_[ToLower(capital)];

  AddNode();
  for (const std::string& pattern : patterns) {
    uint32_t node = 0;
    for (const char byte : pattern) {
      const size_t edge = Edge(node, byte);
      if (next_[edge] == 0) next_[edge] = AddNode();
      node = next_[edge];
    }
    ends_pattern_[node] = true;
  }
  AddFailureEdges();
}

uint32_t ACAutomaton::AddNode() {
  next_.resize(next_.size() + classes_);
  ends_pattern_.push_back(false);
  return static_cast<uint32_t>(ends_pattern_.size() - 1);
}

// Breadth first, so that a node's longest proper suffix, which is shallower, is complete before the node is.
void ACAutomaton::AddFailureEdges() {
  struct Pending {
    uint32_t node, suffix;
  };
  std::queue<Pending> pending;
  for (size_t symbol = 0; symbol < classes_; ++symbol) {
    if (next_[symbol] != 0) pending.push({next_[symbol], 0});
  }
  for (; !pending.empty(); pending.pop()) {
    const auto [node, suffix] = pending.front();
    if (ends_pattern_[suffix]) ends_pattern_[node] = true;
    for (size_t symbol = 0; symbol < classes_; ++symbol) {
      uint32_t& child = next_[node * classes_ + symbol];
      const uint32_t by_suffix = next_[suffix * classes_ + symbol];
      if (child == 0) {
        child = by_suffix;
      } else {
        pending.push({child, by_suffix});
      }
    }
  }
}

bool ACAutomaton::Match(std::string_view text) const {
  uint32_t node = 0;
  for (const char byte : text) {
    if (ends_pattern_[node]) return true;
    node = next_[Edge(node, byte)];
  }
  return ends_pattern_[node];
}

}  // namespace duvu::strmatcher
