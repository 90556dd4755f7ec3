#include "duvu/transport/internet/http/http.h"

#include "duvu/transport/internet/headers/http/alternatives.h"
#include "duvu/transport/internet/http/config.pb.h"
#include "duvu/transport/internet/web/http2.h"
#include "duvu/transport/internet/web/route.h"

namespace duvu::transport::internet::http {
namespace {

using headers::http::PickFields;

http2::Options OptionsOf(const Config& config) {
  return web::HealthChecks(config.idle_timeout(), config.health_check_timeout());
}

// A request whose response is judged when it is first needed.
class ClientConnection final : public net::ConnectionLayer {
 public:
  explicit ClientConnection(http2::StreamPtr stream) : ConnectionLayer(std::move(stream)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    if (!accepted_) CO_TRY(co_await AwaitAcceptance());
    co_return co_await inner_->ReadMultiBuffer();
  }

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    const Result<> written = co_await inner_->WriteMultiBuffer(std::move(data));
    // A refusal explains more than the reset that follows it.
    if (!written && !accepted_) CO_TRY(co_await AwaitAcceptance());
    co_return written;
  }

  void Interrupt() override { inner_->Interrupt(); }

 private:
  Task<Result<>> AwaitAcceptance() {
    const int status = CO_TRY(co_await static_cast<http2::Stream&>(*inner_).Response()).status;
    if (status != 200) co_return Fail("request refused: HTTP status ", status);
    accepted_ = true;
    co_return {};
  }

  bool accepted_ = false;
};

class Dialer final : public StreamDialer {
 public:
  Dialer(web::OriginDialer origin, const Config& config)
      : config_(config), streams_(std::move(origin), OptionsOf(config)) {}

  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) override {
    http2::RequestHead head{.method = config_.method().empty() ? "PUT" : config_.method(),
                            .authority = headers::http::PickOne(config_.host()),
                            .path = web::RequestTarget(config_.path()),
                            .header = PickFields(config_.header())};
    auto stream = CO_TRY(co_await streams_.Open(std::move(ctx), std::move(destination), std::move(head)));
    co_return std::make_unique<ClientConnection>(std::move(stream));
  }

 private:
  const Config config_;
  web::StreamOpener streams_;
};

Result<std::unique_ptr<StreamDialer>> NewDialer(const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  return std::make_unique<Dialer>(TRY(web::OriginDialer::New(stream, http2::kAlpn)), *config);
}

Result<ListenerPtr> NewListener(const net::Destination& local, const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  const web::Route route{{config->host().begin(), config->host().end()}, {config->path()}};
  const auto accept = [route, fields = config->header()](http2::StreamPtr& request) -> net::ConnectionPtr {
    if (!route.Matches(request->Request().authority, request->Request().path)) return nullptr;
    http2::ResponseHead response{.header = PickFields(fields)};
    response.header.Set("Cache-Control", "no-store");
    request->Respond(response);
    return std::move(request);
  };
  return web::ListenStreams(local, stream, OptionsOf(*config), accept);
}

}  // namespace

void Register() { RegisterTransport("http", {NewDialer, NewListener}); }

}  // namespace duvu::transport::internet::http
