// Finds any of many substrings in one pass over a text (Aho-Corasick), folding ASCII case.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace duvu::strmatcher {

class ACAutomaton {
 public:
  explicit ACAutomaton(const std::vector<std::string>& patterns);

  bool Match(std::string_view text) const;

 private:
  uint32_t AddNode();
  size_t Edge(uint32_t node, char byte) const {
    return node * classes_ + class_of_[static_cast<uint8_t>(byte)];
  }
  void AddFailureEdges();

  // Each byte of the patterns has a class of its own, and all others share class 0.
  std::array<uint8_t, 256> class_of_{};
  size_t classes_ = 1;
  // For each node a row with the next node for each class. Node 0 is the root.
  std::vector<uint32_t> next_;
  std::vector<bool> ends_pattern_;
};

}  // namespace duvu::strmatcher
