/*
 * Opens a SOCKS 5 session in two rounds on one stream: first the login, then the request. Each
 * message is sent only after the answer to the one before has been read and accepted, and a
 * failure at any step ends the handshake at once.
 */
#include "duvu/proxy/socks/client_handshake.h"

#include "duvu/common/protocol/address_codec.h"
#include "duvu/proxy/socks/constants.h"

namespace duvu::proxy::socks {
namespace {

Result<Bytes> LoginMessage(const MemoryAccount& account) {
  Bytes message{kPasswordVersion};
  for (const std::string* text : {&account.Username, &account.Password}) {
    // Each length has to fit in one byte. The name "bob" with the password "pw" gives 1, 3, bob,
    // 2, pw: eight bytes.
    if (text->size() > 255) return Fail("username or password is longer than 255 bytes");
    message.push_back(static_cast<uint8_t>(text->size()));
    Append(message, AsBytes(*text));
  }
  return message;
}

Task<Result<>> Authenticate(const MemoryAccount* account, buf::BufferedReader& in, buf::Writer& out) {
  Bytes login;
  // Built before the first write, so that an overlong name or password fails with nothing sent.
  if (account) login = CO_TRY(LoginMessage(*account));

  // Just one method is offered, so any other choice by the server is a failure.
  const uint8_t offered = account ? kAuthPassword : kAuthNotRequired;
  CO_TRY(co_await out.Write(std::array<uint8_t, 3>{kSocks5, 1, offered}));
  const auto [version, method] = CO_TRY(co_await in.ReadArray<2>());
  if (version != kSocks5) co_return Fail("unexpected server version: ", version).AtWarning();
  if (method != offered) co_return Fail("auth method not supported.").AtWarning();
  if (!account) co_return {};

  CO_TRY(co_await out.Write(login));
  const auto answer = CO_TRY(co_await in.ReadArray<2>());
  if (answer[1] != kSuccess) co_return Fail("server rejects account: ", answer[1]);
  co_return {};
}

}  // namespace

Task<Result<net::Destination>> ClientHandshake(net::Destination target, const MemoryAccount* account,
                                               buf::BufferedReader& in, buf::Writer& out) {
  CO_TRY(co_await Authenticate(account, in, out));

  const bool udp = target.Network == net::Network::UDP;
  Bytes request{kSocks5, udp ? kUdpAssociate : kConnect, 0};
  // Datagrams carry their own targets, so the UDP request holds a default address in place of the
  // target.
  CO_TRY(protocol::kSocksCodec.Write(request, udp ? net::Destination() : target));
  CO_TRY(co_await out.Write(request));

  const auto reply = CO_TRY(co_await in.ReadArray<3>());
  if (reply[1] != kSuccess) co_return Fail("server rejects request: ", reply[1]);
  co_return co_await protocol::kSocksCodec.Read(in, target.Network);
}

}  // namespace duvu::proxy::socks
