#include "duvu/transport/internet/websocket/websocket.h"

#include "duvu/common/websocket/handshake.h"
#include "duvu/common/websocket/socket.h"
#include "duvu/transport/internet/socket_listener.h"
#include "duvu/transport/internet/web/http1.h"
#include "duvu/transport/internet/web/origin.h"
#include "duvu/transport/internet/web/route.h"
#include "duvu/transport/internet/websocket/config.pb.h"
#include "duvu/transport/internet/websocket/deferred.h"

namespace duvu::transport::internet::websocket {
namespace {

namespace wire = duvu::websocket;

http::Header HeaderOf(const Config& config) {
  http::Header header;
  for (const Header& field : config.header()) header.Add(field.key(), field.value());
  return header;
}

Task<Result<net::ConnectionPtr>> Connect(web::OriginDialer origin, Context ctx, net::Destination destination,
                                         http::RequestHead request) {
  auto connection = CO_TRY(co_await origin.Dial(std::move(ctx), destination));
  auto upgraded = CO_TRY(Wrap(NoEOF(co_await wire::RequestUpgrade(std::move(connection), std::move(request))),
                              "failed to open a WebSocket to ", destination));
  co_return std::make_unique<wire::Socket>(std::move(upgraded.connection), wire::Role::kClient);
}

class Dialer final : public StreamDialer {
 public:
  Dialer(web::OriginDialer origin, const Config& config)
      : origin_(std::move(origin)),
        target_(web::RequestTarget(config.path())),
        header_(HeaderOf(config)),
        wait_for_write_(config.ed() > 0) {}

  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) override {
    const auto connect = [origin = origin_, ctx, destination, request = Request(destination)] {
      return WithTimeout(web::kOpeningTimeout, Connect(origin, ctx, destination, request));
    };
    if (wait_for_write_) co_return DialOnFirstWrite(destination, connect);
    co_return co_await connect();
  }

 private:
  http::RequestHead Request(const net::Destination& destination) const {
    http::RequestHead request{.target = target_,
                              .header = {{"Host", origin_.Authority(header_.Get("Host"), destination)}}};
    for (const auto& [key, value] : header_) {
      if (key != "Host") request.header.Add(key, value);
    }
    return request;
  }

  const web::OriginDialer origin_;
  const std::string target_;
  const http::Header header_;
  const bool wait_for_write_;
};

Result<std::unique_ptr<StreamDialer>> NewDialer(const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  return std::make_unique<Dialer>(TRY(web::OriginDialer::New(stream, web::kHttp1Alpn)), *config);
}

Result<ListenerPtr> NewListener(const net::Destination& local, const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  const web::Route route{{std::string(HeaderOf(*config).Get("Host"))}, {config->path()}};
  const auto answer = [route](std::string_view head) -> Result<std::string> {
    return TRY(wire::AcceptUpgrade(TRY(web::ParseRequest(head, route)))).String();
  };
  const auto wrap = [](net::ConnectionPtr connection) {
    return std::make_unique<wire::Socket>(std::move(connection), wire::Role::kServer);
  };
  auto sockets = TRY(ListenSockets(local, stream, {config->accept_proxy_protocol(), {web::kHttp1Alpn}}));
  return web::WithOpening(std::move(sockets), {answer, wrap});
}

}  // namespace

void Register() { RegisterTransport("websocket", {NewDialer, NewListener}); }

}  // namespace duvu::transport::internet::websocket
