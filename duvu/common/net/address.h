// An IPv4 address, an IPv6 address or a domain name, as a value.
#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "duvu/common/bytes/bytes.h"

namespace duvu::net {

enum class AddressFamily : uint8_t { IPv4, IPv6, Domain };

class Address {
 public:
  using V4 = std::array<uint8_t, 4>;
  using V6 = std::array<uint8_t, 16>;

  // 0.0.0.0
  Address() = default;
  explicit Address(V4 ip) : value_(ip) {}
  // An IPv4-mapped address becomes IPv4.
  explicit Address(const V6& ip);

  AddressFamily Family() const { return static_cast<AddressFamily>(value_.index()); }
  bool IsIPv4() const { return Family() == AddressFamily::IPv4; }
  bool IsIPv6() const { return Family() == AddressFamily::IPv6; }
  bool IsDomain() const { return Family() == AddressFamily::Domain; }
  bool IsIP() const { return !IsDomain(); }
  // 0.0.0.0 or ::
  bool IsUnspecified() const;
  bool IsLoopback() const;

  // Each may be asked only of its own kind of address.
  ByteView IP() const;
  const std::string& Domain() const;

  // With brackets around an IPv6 address, and without.
  std::string String() const;
  std::string Host() const;

  auto operator<=>(const Address&) const = default;

 private:
  friend Address DomainAddress(std::string_view);
  std::variant<V4, V6, std::string> value_;
};

inline const Address kAnyIP;
inline const Address kAnyIPv6{Address::V6{}};
inline const Address kLocalHostIP{Address::V4{127, 0, 0, 1}};
inline const Address kLocalHostIPv6{Address::V6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};

// From 4 or 16 bytes. Any other length is logged and gives none.
std::optional<Address> IPAddress(ByteView ip);

// The text as it is, unchecked.
Address DomainAddress(std::string_view domain);

// Exactly an IP address in one of its standard forms: no brackets, blanks or zone.
std::optional<Address> ParseIP(std::string_view text);

// An IP address, also in brackets or between blanks; any other text is a domain.
Address ParseAddress(std::string_view text);

}  // namespace duvu::net

template <>
struct std::hash<duvu::net::Address> {
  size_t operator()(const duvu::net::Address& address) const {
    return std::hash<std::string_view>()(address.IsIP() ? duvu::AsText(address.IP()) : address.Domain());
  }
};
