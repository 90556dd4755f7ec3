// Puts fragmented datagrams together again, within bounds of time and memory.
#pragma once

#include <list>
#include <map>

#include "duvu/common/async/clock.h"
#include "netstack/ip/packet.h"

namespace netstack {

class Reassembler {
 public:
  // The whole payload, once this fragment has completed it. Fragments that overlap or contradict each other
  // spoil their datagram; a plain repetition does not.
  std::optional<Bytes> Add(const Packet& fragment);

 private:
  struct Datagram {
    bool Insert(const FragmentPlace& place, ByteView piece);

    Bytes key;
    TimePoint expiry;
    Bytes payload;
    std::map<size_t, size_t> pieces;  // From where to where.
    size_t received = 0;
    bool end_seen = false;
  };

  // The oldest comes first.
  std::list<Datagram> pending_;
};

}  // namespace netstack
