#include "duvu/common/crypto/checksum.h"
#include "duvu/common/mux/marker.h"
#include "duvu/common/protocol/address_codec.h"
#include "duvu/proxy/vmess/aead/header.h"
#include "duvu/proxy/vmess/encoding/commands.h"
#include "duvu/proxy/vmess/encoding/session.h"

namespace duvu::proxy::vmess::encoding {
namespace {

using protocol::RequestCommand;
using protocol::SecurityType;

constexpr size_t kFixedSize = 38;
constexpr size_t kChecksumSize = 4;

SecurityType ParseSecurityType(int nibble) {
  if (nibble == 0) return SecurityType::AUTO;
  const auto type = static_cast<SecurityType>(nibble);
  return type >= SecurityType::AUTO && type <= SecurityType::ZERO ? type : SecurityType::UNKNOWN;
}

// Takes it off the front of `rest`. None for an unknown command, or an address that does not parse.
std::optional<net::Destination> ParseTarget(RequestCommand command, ByteView& rest) {
  if (command == RequestCommand::Mux) return net::TCPDestination(mux::MarkerAddress(), 0);
  if (command != RequestCommand::TCP && command != RequestCommand::UDP) return std::nullopt;
  const auto target = protocol::kPortFirstCodec.Parse(rest);
  return target ? std::optional(*target) : std::nullopt;
}

}  // namespace

bool SessionHistory::AddIfNotExists(const SessionID& id) {
  TimePoint& expiry = expiries_[id];
  if (expiry > Now()) return false;
  expiry = After(3min);
  Must(cleanup_.Start());
  return true;
}

Result<> SessionHistory::RemoveExpiredEntries() {
  if (expiries_.empty()) return Fail("nothing to do");
  std::erase_if(expiries_, [now = Now()](const auto& entry) { return entry.second < now; });
  return {};
}

Task<Result<protocol::RequestHeader>> ServerSession::DecodeRequestHeader(buf::BufferedReader& in,
                                                                         bool drain) {
  drain::BehaviorSeedLimitedDrainer drainer(static_cast<int64_t>(users_.GetBehaviorSeed()), 54, 3266, 64);
  const aead::AuthID id = CO_TRY(Wrap(co_await in.ReadArray<16>(), "failed to read request header"));
  drainer.AcknowledgeReceive(id.size());
  const auto refuse = [&](Error error) -> Task<Error> {
    if (!drain) co_return error;
    co_return co_await drain::WithError(drainer, in, error);
  };

  const auto user = users_.GetAEAD(id);
  if (!user) co_return co_await refuse(Fail("invalid user").Base(user.error()));
  const aead::Key& cmd_key = Must(AccountOf(*user))->ID.CmdKey;
  const auto [header, bytes_read] =
      CO_TRY(Wrap(co_await aead::OpenVMessAEADHeader(cmd_key, id, in), "AEAD read failed, drain skipped"));
  drainer.AcknowledgeReceive(bytes_read);
  if (!header) co_return co_await refuse(Fail("AEAD read failed").Base(header.error()));
  co_return ParseRequestHeader(*header, *user);
}

Result<protocol::RequestHeader> ServerSession::ParseRequestHeader(ByteView header, protocol::UserPtr user) {
  if (header.size() < kFixedSize) return Fail("failed to read request header").Base(ErrUnexpectedEOF);
  keys_ = {.Key = aead::First16(header.subspan(17)), .IV = aead::First16(header.subspan(1))};
  if (!history_.AddIfNotExists({Must(AccountOf(user))->ID.UUID.Bytes, keys_.Key, keys_.IV})) {
    return Fail("duplicated session id, possibly under replay attack, but this is a AEAD request");
  }
  check_byte_ = header[33];
  protocol::RequestHeader request{.Version = header[0],
                                  .Command = static_cast<RequestCommand>(header[37]),
                                  .Option = {header[34]},
                                  .Security = ParseSecurityType(header[35] & 0x0f),
                                  .User = std::move(user)};

  ByteView rest = header.subspan(kFixedSize);
  const std::optional<net::Destination> target = ParseTarget(request.Command, rest);
  const size_t padding = header[35] >> 4;
  if (rest.size() < padding) return Fail("failed to read padding").Base(ErrUnexpectedEOF);
  rest = rest.subspan(padding);
  if (rest.size() < kChecksumSize) return Fail("failed to read checksum").Base(ErrUnexpectedEOF);
  // Where an address did not parse, its end is unknown; the checksum is then the header's last field.
  if (!target) rest = rest.last(kChecksumSize);
  if (crypto::Fnv1a32(header.first(header.size() - rest.size())) != LoadBigEndian<uint32_t>(rest)) {
    return Fail("invalid auth, but this is a AEAD request");
  }

  if (!target) return Fail("invalid remote address");
  if (request.Security == SecurityType::UNKNOWN || request.Security == SecurityType::AUTO) {
    return Fail("unknown security type: ", request.Security);
  }
  request.Address = target->Address;
  request.Port = target->Port;
  return request;
}

Bytes ServerSession::EncodeResponseHeader(const protocol::ResponseHeader& response) const {
  const Bytes no_command{0, 0};
  Bytes header{check_byte_, response.Option.Bits};
  Append(header, response.Command ? MarshalCommand(*response.Command).value_or(no_command) : no_command);
  Bytes sealed = ResponseLengthSeal(keys_).Seal(BigEndian(static_cast<uint16_t>(header.size())));
  Append(sealed, ResponseHeaderSeal(keys_).Seal(header));
  return sealed;
}

aead::OneTimeSeal ResponseLengthSeal(const BodyKeys& keys) {
  const BodyKeys own = keys.For(Direction::Response);
  return {aead::KDF(own.Key, "AEAD Resp Header Len Key"), aead::KDF(own.IV, "AEAD Resp Header Len IV")};
}

aead::OneTimeSeal ResponseHeaderSeal(const BodyKeys& keys) {
  const BodyKeys own = keys.For(Direction::Response);
  return {aead::KDF(own.Key, "AEAD Resp Header Key"), aead::KDF(own.IV, "AEAD Resp Header IV")};
}

}  // namespace duvu::proxy::vmess::encoding
