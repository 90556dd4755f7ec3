#include "duvu/transport/internet/socket_listener.h"

#include <filesystem>

#include "duvu/transport/internet/config.pb.h"
#include "duvu/transport/internet/handshake_listener.h"
#include "duvu/transport/internet/proxyproto/header.h"
#include "duvu/transport/internet/sockopt.h"

namespace duvu::transport::internet {
namespace {

constexpr Duration kProxyHeaderTimeout = 10s;

// A Unix socket's file would keep the next listener from binding.
class UnlinkingListener final : public ListenerLayer {
 public:
  UnlinkingListener(ListenerPtr inner, const std::string& path)
      : ListenerLayer(std::move(inner)), path_(std::u8string(path.begin(), path.end())) {}
  ~UnlinkingListener() override { Close(); }

  void Close() override {
    inner_->Close();
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(std::exchange(path_, {}), ignored);
  }

 private:
  std::filesystem::path path_;
};

class SecureListener final : public ListenerLayer {
 public:
  SecureListener(ListenerPtr inner, std::unique_ptr<SecurityServer> security)
      : ListenerLayer(std::move(inner)), security_(std::move(security)) {}

  Task<Result<net::ConnectionPtr>> Accept() override {
    net::ConnectionPtr connection = CO_TRY(co_await inner_->Accept());
    co_return security_->Accept(std::move(connection));
  }

 private:
  std::unique_ptr<SecurityServer> security_;
};

Task<Result<>> ReadProxyHeader(net::ConnectionPtr connection, const YieldConnection& yield) {
  yield(CO_TRY(co_await WithTimeout(kProxyHeaderTimeout, proxyproto::Accept(std::move(connection)))));
  co_return {};
}

Result<ListenerPtr> Bind(const net::Destination& local, const SocketConfig* settings) {
  const net::PrepareSocket prepare = SocketOptions(settings, SocketRole::Listening);
  const bool multipath = settings && settings->tcp_mptcp();
  auto listener = net::Listen(local, prepare, multipath);
  if (!listener && local.Address == net::kAnyIPv6 &&
      listener.error().Code() == std::errc::address_family_not_supported) {
    return net::Listen(net::TCPDestination(net::kAnyIP, local.Port), prepare, multipath);
  }
  if (listener && local.Network == net::Network::UNIX && !local.NetAddr().starts_with('@')) {
    return std::make_unique<UnlinkingListener>(std::move(*listener), local.NetAddr());
  }
  return listener;
}

}  // namespace

Result<ListenerPtr> ListenSockets(const net::Destination& local, const MemoryStreamConfig& stream,
                                  ListenOptions options) {
  auto security = TRY(NewSecurityServer(stream, std::move(options.Alpn)));
  const SocketConfig* settings = stream.SocketSettings.get();
  ListenerPtr listener = TRY(Bind(local, settings));
  if (options.AcceptProxyProtocol || (settings && settings->accept_proxy_protocol())) {
    listener = WithHandshake(std::move(listener), ReadProxyHeader);
  }
  if (security) listener = std::make_unique<SecureListener>(std::move(listener), std::move(security));
  return listener;
}

}  // namespace duvu::transport::internet
