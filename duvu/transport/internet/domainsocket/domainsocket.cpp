#include "duvu/transport/internet/domainsocket/domainsocket.h"

#include "duvu/transport/internet/domainsocket/config.pb.h"
#include "duvu/transport/internet/socket_dialer.h"
#include "duvu/transport/internet/socket_listener.h"

namespace duvu::transport::internet::domainsocket {
namespace {

Result<net::Destination> SocketOf(const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  if (config->padding()) return Fail("unsupported domain socket setting: padding").AtError();
  const std::string& path = config->path();
  if (path.empty()) return Fail("empty domain socket path");
  return net::UnixDestination(config->abstract() && !path.starts_with('@') ? "@" + path : path);
}

class PathDialer final : public StreamDialer {
 public:
  PathDialer(std::unique_ptr<SocketDialer> dialer, net::Destination socket)
      : dialer_(std::move(dialer)), socket_(std::move(socket)) {}

  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) override {
    const std::string name = dialer_->ServerName();
    return dialer_->DialAs(std::move(ctx), socket_, name.empty() ? destination.Address.Host() : name);
  }

 private:
  std::unique_ptr<SocketDialer> dialer_;
  net::Destination socket_;
};

Result<std::unique_ptr<StreamDialer>> NewDialer(const MemoryStreamConfig& stream) {
  net::Destination socket = TRY(SocketOf(stream));
  auto dialer = TRY(SocketDialer::New(stream));
  return std::make_unique<PathDialer>(std::move(dialer), std::move(socket));
}

Result<ListenerPtr> NewListener(const net::Destination&, const MemoryStreamConfig& stream) {
  const net::Destination socket = TRY(SocketOf(stream));
  return ListenSockets(socket, stream);
}

}  // namespace

void Register() { RegisterTransport("domainsocket", {NewDialer, NewListener}); }

}  // namespace duvu::transport::internet::domainsocket
