// Between lwIP's addresses and the bytes of ours.
#pragma once

#include <cstring>

#include <lwip/ip_addr.h>

#include "netstack/ip/packet.h"

namespace netstack {

inline ip_addr_t ToLwip(ByteView ip) {
  ip_addr_t address{};
  address.type = ip.size() == 4 ? IPADDR_TYPE_V4 : IPADDR_TYPE_V6;
  std::memcpy(&address.u_addr, ip.data(), ip.size());
  return address;
}

inline ByteView BytesOf(const ip4_addr_t& ip) { return {reinterpret_cast<const uint8_t*>(&ip.addr), 4}; }
inline ByteView BytesOf(const ip6_addr_t& ip) { return {reinterpret_cast<const uint8_t*>(ip.addr), 16}; }
inline ByteView BytesOf(const ip_addr_t& ip) {
  return ip.type == IPADDR_TYPE_V6 ? BytesOf(ip.u_addr.ip6) : BytesOf(ip.u_addr.ip4);
}

}  // namespace netstack
