#include "duvu/proxy/vmess/encoding/commands.h"

#include <algorithm>

#include "duvu/common/crypto/checksum.h"

namespace duvu::proxy::vmess::encoding {
namespace {

constexpr uint8_t kSwitchAccount = 1;
constexpr size_t kChecksumSize = 4;
constexpr size_t kSizeBehindHost = 2 + 16 + 2 + 1 + 1;

}  // namespace

Result<Bytes> MarshalCommand(const protocol::CommandSwitchAccount& command) {
  const std::string host = command.Host ? command.Host->String() : "";
  Bytes body{static_cast<uint8_t>(host.size())};
  Append(body, AsBytes(host));
  Append(body, BigEndian(command.Port));
  Append(body, command.ID.Bytes);
  body.insert(body.end(), {0, 0, static_cast<uint8_t>(command.Level), command.ValidMin});
  if (kChecksumSize + body.size() > 255) return Fail("Command too large.");

  Bytes out{kSwitchAccount, static_cast<uint8_t>(kChecksumSize + body.size())};
  Append(out, BigEndian(crypto::Fnv1a32(body)));
  Append(out, body);
  return out;
}

Result<protocol::CommandSwitchAccount> UnmarshalCommand(uint8_t id, ByteView data) {
  if (data.size() <= kChecksumSize) return Fail("Insufficient length.");
  const ByteView body = data.subspan(kChecksumSize);
  if (crypto::Fnv1a32(body) != LoadBigEndian<uint32_t>(data)) return Fail("Invalid auth.");
  if (id != kSwitchAccount) return Fail("Unknown command.");
  const size_t host_size = body[0];
  if (body.size() < 1 + host_size + kSizeBehindHost) return Fail("Insufficient length.");

  const ByteView rest = body.subspan(1 + host_size, kSizeBehindHost);
  protocol::CommandSwitchAccount command{
      .Port = LoadBigEndian<uint16_t>(rest), .Level = rest[20], .ValidMin = rest[21]};
  if (host_size > 0) command.Host = net::ParseAddress(AsText(body.subspan(1, host_size)));
  std::ranges::copy(rest.subspan<2, 16>(), command.ID.Bytes.begin());
  return command;
}

}  // namespace duvu::proxy::vmess::encoding
