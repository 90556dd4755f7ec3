#include "duvu/proxy/wireguard/device/allowed_ips.h"

#include "duvu/common/errors/errors.h"

namespace duvu::proxy::wireguard::device {
namespace {

size_t RootFor(ByteView address) { return address.size() == 4 ? 0 : 1; }

size_t BitAt(ByteView address, size_t position) { return address[position / 8] >> (7 - position % 8) & 1; }

}  // namespace

void AllowedIps::Assign(ByteView address, size_t bits, size_t peer) {
  Require(bits <= address.size() * 8, "a prefix longer than its address");
  size_t node = RootFor(address);
  for (size_t position = 0; position < bits; ++position) {
    const size_t bit = BitAt(address, position);
    if (nodes_[node].children[bit] == 0) {
      nodes_[node].children[bit] = nodes_.size();
      nodes_.emplace_back();
    }
    node = nodes_[node].children[bit];
  }
  nodes_[node].peer = peer;
}

std::optional<size_t> AllowedIps::Find(ByteView address) const {
  const Node* node = &nodes_[RootFor(address)];
  std::optional<uint32_t> best = node->peer;
  for (size_t position = 0; position < address.size() * 8; ++position) {
    const uint32_t child = node->children[BitAt(address, position)];
    if (child == 0) break;
    node = &nodes_[child];
    if (node->peer) best = node->peer;
  }
  return best;
}

}  // namespace duvu::proxy::wireguard::device
