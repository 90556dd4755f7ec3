/*
 * Answers a client's handshake and turns it into a request header. The first two bytes pick the
 * version, and from there Handshake4 or Handshake5 reads the rest and writes the replies. Success
 * is reported before the target has been contacted, since Server opens it only after the header is
 * returned. The session's optional members steer the course: HasAccount demands a login, and
 * UdpRelay permits associations.
 */
#include "duvu/proxy/socks/server_session.h"

#include <algorithm>

#include "duvu/common/protocol/address_codec.h"
#include "duvu/proxy/socks/constants.h"

namespace duvu::proxy::socks {
namespace {

using protocol::RequestHeader;

// Eight bytes: a zero, the code, then a zero port and address. Code 90 gives 0, 90 and six zeros.
Bytes Socks4Reply(uint8_t code) { return {0, code, 0, 0, 0, 0, 0, 0}; }

Result<Bytes> Socks5Reply(uint8_t code, const net::Destination& bound = {}) {
  Bytes reply{kSocks5, code, 0};
  TRY(protocol::kSocksCodec.Write(reply, bound));
  return reply;
}

// Tells the client, if it still listens, and gives the reason back.
Task<Error> Refuse(buf::Writer& out, Bytes reply, Error reason) {
  (void)co_await out.Write(reply);
  co_return reason;
}

Task<Result<std::string>> ReadUntilNull(buf::BufferedReader& in) {
  std::string text;
  // The bound keeps a client that never sends a zero from growing the text without end. The zero
  // is consumed but not returned, and the longest text accepted is buf::kSize - 1 bytes.
  while (text.size() < buf::kSize) {
    const uint8_t byte = CO_TRY(co_await in.ReadByte());
    if (byte == 0) co_return text;
    text += static_cast<char>(byte);
  }
  co_return Fail("buffer overrun");
}

Task<Result<std::string>> ReadCounted(buf::BufferedReader& in) {
  const uint8_t size = CO_TRY(co_await in.ReadByte());
  co_return co_await in.ReadString(size);
}

Task<Result<std::pair<std::string, std::string>>> ReadUsernamePassword(buf::BufferedReader& in) {
  CO_TRY(co_await in.Discard(1));
  std::string username = CO_TRY(co_await ReadCounted(in));
  std::string password = CO_TRY(co_await ReadCounted(in));
  co_return std::pair(std::move(username), std::move(password));
}

Task<Result<RequestHeader>> Handshake4(const ServerSession& session, uint8_t command, buf::BufferedReader& in,
                                       buf::Writer& out) {
  const auto refuse = [&out](Error reason) { return Refuse(out, Socks4Reply(kSocks4Rejected), reason); };
  // Version 4 carries no password, so it is turned away whenever a login is demanded, before the
  // rest of the request is read.
  if (session.HasAccount) co_return co_await refuse(Fail("socks 4 is not allowed when auth is required."));

  const auto fields = CO_TRY(Wrap(co_await in.ReadArray<6>(), "insufficient header"));
  // The six bytes are the port, high byte first, and the IPv4 address. A port of 1, 187 gives 1 *
  // 256 + 187 = 443.
  RequestHeader request{.Version = kSocks4,
                        .Port = LoadBigEndian<uint16_t>(fields),
                        .Address = *net::IPAddress(ByteView(fields).subspan(2))};
  // The user ID is not used, but it has to be read to reach a name that may follow.
  CO_TRY(co_await ReadUntilNull(in));
  // A first byte of 0 marks a 4a request, whose real target is a name behind the user ID.
  if (request.Address.IP()[0] == 0) {
    const std::string name = CO_TRY(Wrap(co_await ReadUntilNull(in), "failed to read domain for socks 4a"));
    if (name.size() > 255) co_return co_await refuse(Fail("domain name is longer than 255 bytes"));
    const auto address = protocol::AddressFromWire(name);
    if (!address) co_return co_await refuse(address.error());
    request.Address = *address;
  }
  if (command != kConnect) co_return co_await refuse(Fail("unsupported command: ", command));
  CO_TRY(co_await out.Write(Socks4Reply(kSocks4Granted)));
  co_return request;
}

// Gives the user, or none where no login is asked for.
Task<Result<protocol::UserPtr>> Auth5(const ServerSession& session, uint8_t method_count,
                                      buf::BufferedReader& in, buf::Writer& out) {
  // A count of 0 leaves nothing to match, so it ends in the refusal below.
  const Bytes offered = CO_TRY(Wrap(co_await in.ReadBytes(method_count), "failed to read auth methods"));
  // Exactly one method is acceptable: a client that offers only a password is refused when no
  // login is asked for.
  const uint8_t wanted = session.HasAccount ? kAuthPassword : kAuthNotRequired;
  if (std::ranges::find(offered, wanted) == offered.end()) {
    co_return co_await Refuse(out, {kSocks5, kAuthNoMatchingMethod}, Fail("no matching auth method"));
  }
  CO_TRY(Wrap(co_await out.Write(std::array{kSocks5, wanted}), "failed to write auth response"));
  if (!session.HasAccount) co_return nullptr;

  const auto [username, password] = CO_TRY(
      Wrap(co_await ReadUsernamePassword(in), "failed to read username and password for authentication"));
  if (!session.HasAccount(username, password)) {
    co_return co_await Refuse(out, {kPasswordVersion, kPasswordRefused},
                              Fail("invalid username or password"));
  }
  CO_TRY(Wrap(co_await out.Write(std::array{kPasswordVersion, kSuccess}), "failed to write auth response"));
  co_return std::make_shared<protocol::MemoryUser>(protocol::MemoryUser{.Email = username});
}

Result<protocol::RequestCommand> Command5(const ServerSession& session, uint8_t command) {
  switch (command) {
    case kConnect:
    case kResolve:
    case kResolvePointer:
      return protocol::RequestCommand::TCP;
    case kUdpAssociate:
      // Handshake5 dereferences UdpRelay for a UDP command and relies on this check.
      if (!session.UdpRelay) return Fail("UDP is not enabled.");
      return protocol::RequestCommand::UDP;
    case kBind:
      return Fail("TCP bind is not supported.");
    default:
      return Fail("unknown command ", command);
  }
}

Task<Result<RequestHeader>> Handshake5(const ServerSession& session, uint8_t method_count,
                                       buf::BufferedReader& in, buf::Writer& out) {
  protocol::UserPtr user = CO_TRY(co_await Auth5(session, method_count, in, out));
  const auto head = CO_TRY(Wrap(co_await in.ReadArray<3>(), "failed to read request"));
  const auto command = Command5(session, head[1]);
  // Refused on the command alone; the address behind it stays unread.
  if (!command) co_return co_await Refuse(out, Must(Socks5Reply(kCommandNotSupported)), command.error());
  const auto target = CO_TRY(Wrap(co_await protocol::kSocksCodec.Read(in), "failed to read address"));

  const bool udp = *command == protocol::RequestCommand::UDP;
  const Bytes reply = CO_TRY(Socks5Reply(kSuccess, udp ? *session.UdpRelay : session.Gateway));
  CO_TRY(co_await out.Write(reply));
  co_return RequestHeader{
      .Version = kSocks5, .Command = *command, .Port = target.Port, .Address = target.Address, .User = user};
}

}  // namespace

// The second byte is the command in version 4 and the number of methods in version 5: 4, 1 asks
// for a connect, while 5, 1 offers one method. An unknown version gets no reply.
Task<Result<RequestHeader>> ServerSession::Handshake(buf::BufferedReader& in, buf::Writer& out) const {
  const auto [version, second] = CO_TRY(Wrap(co_await in.ReadArray<2>(), "insufficient header"));
  if (version == kSocks4) co_return co_await Handshake4(*this, second, in, out);
  if (version == kSocks5) co_return co_await Handshake5(*this, second, in, out);
  co_return Fail("unknown Socks version: ", version);
}

}  // namespace duvu::proxy::socks
