#include "duvu/transport/internet/grpc/grpc.h"

#include "duvu/common/grpc/client.h"
#include "duvu/common/grpc/server.h"
#include "duvu/transport/internet/grpc/config.pb.h"
#include "duvu/transport/internet/grpc/connection.h"
#include "duvu/transport/internet/release.h"
#include "duvu/transport/internet/web/http2.h"
#include "duvu/transport/internet/web/route.h"

namespace duvu::transport::internet::grpc {
namespace {

// A peer may fill this much before it has seen our settings.
constexpr int32_t kSmallestWindow = 65535;

std::string MethodPath(const Config& config, Mode mode) {
  const std::string service =
      config.service_name().empty() ? "duvu.transport.internet.grpc.Tunnel" : config.service_name();
  return web::RequestTarget(service + (mode == Mode::kMulti ? "/CarryMany" : "/Carry"));
}

http2::Options OptionsOf(const Config& config) {
  http2::Options options = web::HealthChecks(config.idle_timeout(), config.health_check_timeout());
  options.ping_without_streams = config.permit_without_stream();
  if (const int32_t window = config.initial_windows_size(); window > 0) {
    options.stream_window = std::max(window, kSmallestWindow);
  }
  return options;
}

class Dialer final : public StreamDialer {
 public:
  Dialer(web::OriginDialer origin, const Config& config)
      : mode_(config.multi_mode() ? Mode::kMulti : Mode::kSingle),
        head_(duvu::grpc::CallHead(MethodPath(config, mode_), config.authority())),
        streams_(std::move(origin), OptionsOf(config)) {
    if (!config.user_agent().empty()) head_.header.Add("User-Agent", config.user_agent());
  }

  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) override {
    auto stream = CO_TRY(co_await streams_.Open(std::move(ctx), std::move(destination), head_));
    co_return NewClientConnection(std::move(stream), mode_);
  }

 private:
  const Mode mode_;
  http2::RequestHead head_;
  web::StreamOpener streams_;
  ReleaseHook release_{[this] { streams_.CloseConnections(); }};
};

Result<std::unique_ptr<StreamDialer>> NewDialer(const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  return std::make_unique<Dialer>(TRY(web::OriginDialer::New(stream, http2::kAlpn)), *config);
}

// The client chooses the mode.
net::ConnectionPtr Accept(const Config& config, http2::StreamPtr& stream) {
  const http2::RequestHead& request = stream->Request();
  for (const Mode mode : {Mode::kSingle, Mode::kMulti}) {
    const web::Route route{{config.authority()}, {MethodPath(config, mode)}};
    if (duvu::grpc::IsCall(request) && route.Matches(request.authority, request.path)) {
      return NewServerConnection(std::move(stream), mode);
    }
  }
  return nullptr;
}

Result<ListenerPtr> NewListener(const net::Destination& local, const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  return web::ListenStreams(local, stream, OptionsOf(*config), std::bind_front(Accept, *config));
}

}  // namespace

void Register() { RegisterTransport("grpc", {NewDialer, NewListener}); }

}  // namespace duvu::transport::internet::grpc
