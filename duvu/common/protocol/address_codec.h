// Reads and writes the address and port in a protocol's header: a type byte, the address, and the port before
// or behind them.
#pragma once

#include "duvu/common/buf/buffered_reader.h"

namespace duvu::protocol {

// Fails unless the text is an IP address or a name of letters, digits, '-', '.' and '_'.
Result<net::Address> AddressFromWire(std::string_view text);

struct AddressCodec {
  // The longest that Write makes.
  static constexpr size_t kMaxSize = 1 + 1 + 255 + 2;

  // Both give a destination of the given network. Read appends the bytes as they came to `raw`, if given.
  Task<Result<net::Destination>> Read(buf::BufferedReader& in, net::Network network = net::Network::TCP,
                                      Bytes* raw = nullptr) const;
  // Takes it off the front of the bytes, and leaves them alone when it fails.
  Result<net::Destination> Parse(ByteView& bytes, net::Network network = net::Network::TCP) const;
  Result<net::Destination> Parse(buf::Buffer& buffer, net::Network network = net::Network::TCP) const;

  // Appends all of it or, on failure, nothing.
  Result<> Write(Bytes& out, const net::Destination& destination) const;
  Result<> Write(buf::Buffer& out, const net::Destination& destination) const;

  // The type byte of each family.
  uint8_t IPv4;
  uint8_t Domain;
  uint8_t IPv6;
  bool PortFirst = false;
  // The bits of a received type byte that count.
  uint8_t TypeMask = 0xff;
};

// Of mux frames, XUDP, VLESS and VMess.
inline constexpr AddressCodec kPortFirstCodec{.IPv4 = 1, .Domain = 2, .IPv6 = 3, .PortFirst = true};
// Of SOCKS 5 and the protocols that borrowed its form.
inline constexpr AddressCodec kSocksCodec{.IPv4 = 1, .Domain = 3, .IPv6 = 4};

}  // namespace duvu::protocol
