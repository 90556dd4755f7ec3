#include "duvu/transport/internet/httpupgrade/httpupgrade.h"

#include "duvu/common/http/read_head.h"
#include "duvu/common/websocket/handshake.h"
#include "duvu/transport/internet/httpupgrade/config.pb.h"
#include "duvu/transport/internet/socket_listener.h"
#include "duvu/transport/internet/web/http1.h"
#include "duvu/transport/internet/web/origin.h"

namespace duvu::transport::internet::httpupgrade {
namespace {

class Dialer final : public StreamDialer {
 public:
  Dialer(web::OriginDialer origin, Config config) : origin_(std::move(origin)), config_(std::move(config)) {}

  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) override {
    const http::RequestHead request{.target = web::RequestTarget(config_.path()),
                                    .header = {{"Host", origin_.Authority(config_.host(), destination)},
                                               {"Connection", "Upgrade"},
                                               {"Upgrade", "websocket"}}};
    auto connection = CO_TRY(co_await origin_.Dial(std::move(ctx), destination));
    CO_TRY(co_await connection->Write(AsBytes(request.String())));
    buf::BufferedReader in(*connection);
    const http::ResponseHead response = CO_TRY(NoEOF(co_await http::ReadResponseHead(in)));
    if (response.status != 101 || !response.header.HasToken("Upgrade", "websocket")) {
      co_return Fail("upgrade refused: ", response.status, " ", response.reason);
    }
    co_return net::WithReadAhead(std::move(connection), std::move(in.Held()));
  }

 private:
  const web::OriginDialer origin_;
  const Config config_;
};

Result<std::unique_ptr<StreamDialer>> NewDialer(const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  return std::make_unique<Dialer>(TRY(web::OriginDialer::New(stream, web::kHttp1Alpn)), *config);
}

Result<ListenerPtr> NewListener(const net::Destination& local, const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  const web::Route route{{config->host()}, {config->path()}};
  const auto answer = [route](std::string_view head) -> Result<std::string> {
    const http::RequestHead request = TRY(web::ParseRequest(head, route));
    if (request.method != "GET" || !duvu::websocket::IsUpgrade(request))
      return Fail("not an upgrade request");
    return http::ResponseHead{101, {{"Connection", "Upgrade"}, {"Upgrade", "websocket"}}}.String();
  };
  auto sockets = TRY(ListenSockets(local, stream, {config->accept_proxy_protocol(), {web::kHttp1Alpn}}));
  return web::WithOpening(std::move(sockets), {.Answer = answer});
}

}  // namespace

void Register() { RegisterTransport("httpupgrade", {NewDialer, NewListener}); }

}  // namespace duvu::transport::internet::httpupgrade
