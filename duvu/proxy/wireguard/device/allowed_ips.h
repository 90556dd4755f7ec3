// Which peer owns an address inside the tunnel. The longest matching prefix decides.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "duvu/common/bytes/bytes.h"

namespace duvu::proxy::wireguard::device {

// Addresses have 4 or 16 bytes, and the two families never match each other.
class AllowedIps {
 public:
  // Takes the prefix from any peer that had it before.
  void Assign(ByteView address, size_t bits, size_t peer);
  std::optional<size_t> Find(ByteView address) const;

 private:
  // A binary trie. Nodes 0 and 1 are the roots for IPv4 and IPv6, so a child of 0 means none.
  struct Node {
    std::array<uint32_t, 2> children{};
    std::optional<uint32_t> peer;
  };

  std::vector<Node> nodes_{2};
};

}  // namespace duvu::proxy::wireguard::device
