#include "netstack/ip/reassembler.h"

#include <algorithm>

namespace netstack {
namespace {

constexpr size_t kMostPending = 64;
constexpr size_t kMostPieces = 256;
constexpr Duration kPatience = 30s;

Bytes KeyOf(const Packet& fragment) {
  Bytes key{std::to_underlying(fragment.protocol)};
  Append(key, BigEndian(fragment.fragment->id));
  Append(key, fragment.source);
  Append(key, fragment.destination);
  return key;
}

}  // namespace

bool Reassembler::Datagram::Insert(const FragmentPlace& place, ByteView piece) {
  const size_t end = place.offset + piece.size();
  if (piece.empty() || end > kMostPayloadBytes || pieces.size() == kMostPieces) return false;
  if ((end_seen && end > payload.size()) || (!place.more && end < payload.size())) return false;

  const auto next = pieces.lower_bound(place.offset);
  if (next != pieces.end() && next->first < end) return next->first == place.offset && next->second == end;
  if (next != pieces.begin() && std::prev(next)->second > place.offset) return false;

  pieces.emplace_hint(next, place.offset, end);
  payload.resize(std::max(payload.size(), end));
  std::ranges::copy(piece, payload.begin() + place.offset);
  received += piece.size();
  end_seen |= !place.more;
  return true;
}

std::optional<Bytes> Reassembler::Add(const Packet& fragment) {
  const TimePoint now = Now();
  while (!pending_.empty() && pending_.front().expiry <= now) pending_.pop_front();

  Bytes key = KeyOf(fragment);
  auto datagram = std::ranges::find(pending_, key, &Datagram::key);
  if (datagram == pending_.end()) {
    if (pending_.size() == kMostPending) pending_.pop_front();
    datagram = pending_.insert(pending_.end(), {.key = std::move(key), .expiry = now + kPatience});
  }

  std::optional<Bytes> whole;
  if (datagram->Insert(*fragment.fragment, fragment.payload)) {
    if (!datagram->end_seen || datagram->received < datagram->payload.size()) return std::nullopt;
    whole = std::move(datagram->payload);
  }
  pending_.erase(datagram);
  return whole;
}

}  // namespace netstack
