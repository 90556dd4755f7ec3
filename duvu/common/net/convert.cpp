/*
 * Converts addresses to and from their configuration records, and reads endpoints and port lists
 * from theirs. A failed address conversion also fails the endpoint that holds it.
 */
#include "duvu/common/net/convert.h"

namespace duvu::net {

Result<Address> AsAddress(const common::net::IPOrDomain& record) {
  if (record.has_domain()) return DomainAddress(record.domain());
  if (record.has_ip()) {
    if (auto address = IPAddress(AsBytes(record.ip()))) return *address;
  }
  return Fail("Common|Net: Invalid address.");
}

common::net::IPOrDomain NewIPOrDomain(const Address& address) {
  common::net::IPOrDomain record;
  if (address.IsDomain()) {
    record.set_domain(address.Domain());
  } else {
    // The record holds the raw 4 or 16 bytes, not text; AsAddress tells the two kinds apart by
    // that length.
    record.set_ip(std::string(AsText(address.IP())));
  }
  return record;
}

Result<Destination> AsDestination(const common::net::Endpoint& record) {
  Address address = TRY(AsAddress(record.address()));
  return Destination{std::move(address), static_cast<Port>(record.port()), AsNetwork(record.network())};
}

MemoryPortList PortListFromProto(const common::net::PortList& record) {
  MemoryPortList list;
  for (const auto& range : record.range()) {
    list.Ranges.push_back({static_cast<Port>(range.from()), static_cast<Port>(range.to())});
  }
  return list;
}

}  // namespace duvu::net
