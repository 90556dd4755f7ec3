#include "duvu/transport/internet/proxyproto/header.h"

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/text/strings.h"

namespace duvu::transport::internet::proxyproto {
namespace {

constexpr std::string_view kTextStart = "PROXY ";
constexpr size_t kLongestLine = 107;

constexpr std::string_view kSignature{"\r\n\r\n\0\r\nQUIT\n", 12};
constexpr uint8_t kLocal = 0x20, kProxy = 0x21;
constexpr uint8_t kIPv4 = 0x10, kIPv6 = 0x20;
constexpr uint8_t kStream = 0x01, kDatagram = 0x02;

struct Ends {
  net::Destination source, destination;
};

class ProxiedConnection final : public net::ConnectionLayer {
 public:
  ProxiedConnection(net::ConnectionPtr inner, Ends ends)
      : ConnectionLayer(std::move(inner)), ends_(std::move(ends)) {}

  net::Destination LocalAddr() const override { return ends_.destination; }
  net::Destination RemoteAddr() const override { return ends_.source; }

 private:
  Ends ends_;
};

Result<net::Destination> ParseEnd(std::string_view ip, std::string_view port, bool ipv6) {
  const auto address = net::ParseIP(ip);
  if (!address || ip.contains(':') != ipv6) return Fail("invalid address in PROXY protocol header");
  const auto number = ParseInteger<net::Port>(port);
  if (!number) return Fail("invalid port in PROXY protocol header");
  return net::TCPDestination(*address, *number);
}

// Each reader starts behind the first bytes, and gives nothing for a header that names no addresses.
Task<Result<std::optional<Ends>>> ReadText(buf::BufferedReader& in) {
  std::string line;
  while (!line.ends_with("\r\n")) {
    if (kTextStart.size() + line.size() == kLongestLine) co_return Fail("PROXY protocol header too long");
    line += static_cast<char>(CO_TRY(NoEOF(co_await in.ReadByte())));
  }
  line.resize(line.size() - 2);
  const auto words = Split(line, ' ');
  if (words[0] == "UNKNOWN") co_return std::nullopt;
  const bool ipv6 = words[0] == "TCP6";
  if (words.size() != 5 || (!ipv6 && words[0] != "TCP4")) co_return Fail("invalid PROXY protocol header");
  net::Destination source = CO_TRY(ParseEnd(words[1], words[3], ipv6));
  net::Destination destination = CO_TRY(ParseEnd(words[2], words[4], ipv6));
  co_return Ends{std::move(source), std::move(destination)};
}

Task<Result<std::optional<Ends>>> ReadBinary(buf::BufferedReader& in) {
  const std::string_view rest = kSignature.substr(kTextStart.size());
  if (CO_TRY(NoEOF(co_await in.ReadString(rest.size()))) != rest)
    co_return Fail("invalid PROXY protocol header");
  const auto [command, kind] = CO_TRY(NoEOF(co_await in.ReadArray<2>()));
  if (command != kLocal && command != kProxy) co_return Fail("unsupported PROXY protocol command: ", command);
  const uint16_t length = CO_TRY(NoEOF(co_await in.ReadUint16()));
  const Bytes body = CO_TRY(NoEOF(co_await in.ReadBytes(length)));

  const uint8_t family = kind & 0xf0;
  if (command == kLocal || (family != kIPv4 && family != kIPv6)) co_return std::nullopt;
  const size_t size = family == kIPv4 ? 4 : 16;
  if (body.size() < 2 * size + 4) co_return Fail("PROXY protocol header too short");
  const auto end = [&](size_t index) {
    return net::TCPDestination(*net::IPAddress(ByteView(body).subspan(index * size, size)),
                               LoadBigEndian<net::Port>(ByteView(body).subspan(2 * size + 2 * index)));
  };
  co_return Ends{end(0), end(1)};
}

// A header has one family, so beside an IPv6 address an IPv4 one takes its mapped form.
std::string AddressText(const net::Address& ip, bool ipv6) {
  return ipv6 && ip.IsIPv4() ? "::ffff:" + ip.Host() : ip.Host();
}

void AppendAddress(Bytes& header, const net::Address& ip, bool ipv6) {
  constexpr uint8_t kMapped[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (ipv6 && ip.IsIPv4()) Append(header, kMapped);
  Append(header, ip.IP());
}

bool IsIPEnd(const net::Destination& end) { return end.IsValid() && end.Address.IsIP(); }

}  // namespace

Bytes EncodeHeader(int version, const net::Destination& source, const net::Destination& destination) {
  const bool known = IsIPEnd(source) && IsIPEnd(destination);
  const bool ipv6 = source.Address.IsIPv6() || destination.Address.IsIPv6();
  const bool udp = source.Network == net::Network::UDP;
  Bytes header;
  if (version == 1) {
    const std::string ends =
        known && !udp
            ? Concat(ipv6 ? "TCP6 " : "TCP4 ", AddressText(source.Address, ipv6), " ",
                     AddressText(destination.Address, ipv6), " ", source.Port, " ", destination.Port)
            : "UNKNOWN";
    Append(header, AsBytes(Concat(kTextStart, ends, "\r\n")));
    return header;
  }
  Append(header, AsBytes(kSignature));
  if (!known) {
    header.insert(header.end(), {kLocal, 0, 0, 0});
    return header;
  }
  header.push_back(kProxy);
  header.push_back((ipv6 ? kIPv6 : kIPv4) | (udp ? kDatagram : kStream));
  Append(header, BigEndian<uint16_t>(ipv6 ? 36 : 12));
  AppendAddress(header, source.Address, ipv6);
  AppendAddress(header, destination.Address, ipv6);
  Append(header, BigEndian(source.Port));
  Append(header, BigEndian(destination.Port));
  return header;
}

Task<Result<net::ConnectionPtr>> Accept(net::ConnectionPtr connection) {
  buf::BufferedReader in(*connection);
  const std::string start = CO_TRY(co_await in.ReadString(kTextStart.size()));
  if (start != kTextStart && !kSignature.starts_with(start)) co_return Fail("no PROXY protocol header");
  std::optional<Ends> ends = CO_TRY(co_await (start == kTextStart ? ReadText(in) : ReadBinary(in)));
  connection = net::WithReadAhead(std::move(connection), std::move(in.Held()));
  if (!ends) co_return connection;
  co_return std::make_unique<ProxiedConnection>(std::move(connection), std::move(*ends));
}

}  // namespace duvu::transport::internet::proxyproto
