#include "duvu/common/websocket/handshake.h"

#include "duvu/common/crypto/hash.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/encoding/base64.h"
#include "duvu/common/http/read_head.h"

namespace duvu::websocket {
namespace {

constexpr size_t kKeySize = 16;

std::string AcceptValue(std::string_view key) {
  constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  return encoding::EncodeBase64(crypto::Sha1().Write(AsBytes(key)).Write(AsBytes(kGuid)).Sum());
}

bool NamesUpgrade(const http::Header& header) {
  return header.HasToken("Connection", "upgrade") && header.HasToken("Upgrade", "websocket");
}

}  // namespace

bool IsUpgrade(const http::RequestHead& request) { return NamesUpgrade(request.header); }

Result<http::ResponseHead> AcceptUpgrade(const http::RequestHead& request) {
  if (request.method != "GET" || !IsUpgrade(request)) return Fail("not a WebSocket handshake");
  if (!request.header.HasToken("Sec-WebSocket-Version", "13")) return Fail("unsupported WebSocket version");
  const std::string_view key = request.header.Get("Sec-WebSocket-Key");
  if (encoding::DecodeBase64(key).value_or(Bytes()).size() != kKeySize) return Fail("bad WebSocket key");

  http::ResponseHead response{101, {{"Upgrade", "websocket"}, {"Connection", "Upgrade"}}};
  response.header.AddVerbatim("Sec-WebSocket-Accept", AcceptValue(key));
  return response;
}

Task<Result<Upgraded>> RequestUpgrade(net::ConnectionPtr connection, http::RequestHead request) {
  const std::string key = encoding::EncodeBase64(crypto::RandomArray<kKeySize>());
  const http::Header::Field fields[] = {{"Connection", "Upgrade"},
                                        {"Upgrade", "websocket"},
                                        {"Sec-WebSocket-Version", "13"},
                                        {"Sec-WebSocket-Key", key}};
  for (const auto& [name, value] : fields) {
    request.header.Del(name);
    request.header.AddVerbatim(name, value);
  }
  request.header.Del("Sec-WebSocket-Extensions");
  CO_TRY(co_await connection->Write(AsBytes(request.String())));

  buf::BufferedReader in(*connection);
  http::ResponseHead response = CO_TRY(co_await http::ReadResponseHead(in));
  if (response.status != 101 || !NamesUpgrade(response.header) ||
      response.header.Get("Sec-WebSocket-Accept") != AcceptValue(key)) {
    co_return Fail("bad handshake: ", response.status, " ", response.reason);
  }
  co_return Upgraded{net::WithReadAhead(std::move(connection), std::move(in.Held())), std::move(response)};
}

}  // namespace duvu::websocket
