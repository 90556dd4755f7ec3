#include "duvu/app/proxyman/inbound/receiver.h"

#include "duvu/app/proxyman/config.pb.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/config.pb.h"
#include "duvu/transport/internet/stat/connection.h"

namespace duvu::app::proxyman::inbound {
namespace {

session::SniffingRequest SniffingOf(const ReceiverConfig& settings) {
  if (settings.has_sniffing_settings()) {
    const SniffingConfig& sniffing = settings.sniffing_settings();
    const auto list = [](const auto& texts) { return std::vector<std::string>(texts.begin(), texts.end()); };
    return {.ExcludeForDomain = list(sniffing.domains_excluded()),
            .OverrideDestinationForProtocol = list(sniffing.destination_override()),
            .Enabled = sniffing.enabled(),
            .MetadataOnly = sniffing.metadata_only(),
            .RouteOnly = sniffing.route_only()};
  }
  session::SniffingRequest request{.Enabled = !settings.domain_override().empty()};
  for (const int known : settings.domain_override()) {
    request.OverrideDestinationForProtocol.push_back(known == KnownProtocols::HTTP ? "http" : "tls");
  }
  return request;
}

}  // namespace

Result<std::unique_ptr<Receiver>> Receiver::New(const Context& ctx, const core::InboundHandlerConfig& config,
                                                const ReceiverConfig& settings) {
  const core::Instance& instance = core::MustFromContext(ctx);
  auto receiver = std::make_unique<Receiver>();
  receiver->tag_ = config.tag();
  receiver->sniffing_ = SniffingOf(settings);
  receiver->counters_ = InboundCounters(instance, config.tag());
  auto* dispatcher = instance.GetFeature<proxy::Dispatcher>();
  if (!dispatcher) return Fail("an inbound needs a dispatcher");
  receiver->dispatcher_.emplace(*dispatcher);
  if (settings.has_listen()) {
    const net::Address address = TRY(net::AsAddress(settings.listen()));
    receiver->address_ = address == net::DomainAddress("localhost") ? net::kLocalHostIP : address;
  }
  receiver->stream_ = TRY(Wrap(transport::internet::ToMemoryStreamConfig(ctx, settings.stream_settings()),
                               "failed to parse stream settings"));
  receiver->base_ = ctx;
  if (const auto& socket = receiver->stream_.SocketSettings) receiver->base_.Sockopt = {socket->mark()};

  const auto protocol = TRY(serial::GetInstance(config.proxy_settings()));
  receiver->proxy_ = std::dynamic_pointer_cast<proxy::Inbound>(TRY(CreateObject(receiver->base_, *protocol)));
  if (!receiver->proxy_) return Fail("not an inbound protocol: ", config.proxy_settings().type());
  return receiver;
}

bool Receiver::Supports(net::Network network) const {
  return std::ranges::count(proxy_->Network(), network) > 0;
}

void Receiver::Serve(net::ConnectionPtr connection, const net::Destination& gateway) {
  Context ctx = base_;
  ctx.ID = session::NewID();
  // The three records live as long as one another, so they take one allocation; each pointer shares it.
  struct Records {
    session::Inbound Inbound;
    session::Outbound Outbound;
    session::Content Content;
  };
  const auto records = std::make_shared<Records>(Records{
      .Inbound = {.Source = connection->RemoteAddr(), .Gateway = gateway, .Tag = tag_},
      .Content = {.SniffingRequest = sniffing_},
  });
  ctx.Inbound = std::shared_ptr<session::Inbound>(records, &records->Inbound);
  ctx.Outbound = std::shared_ptr<session::Outbound>(records, &records->Outbound);
  ctx.Content = std::shared_ptr<session::Content>(records, &records->Content);

  // To a protocol that knows no Unix sockets, one is a stream like any other.
  const bool as_tcp = gateway.Network == net::Network::UNIX && !Supports(net::Network::UNIX);
  connection =
      transport::internet::stat::WithCounters(std::move(connection), counters_.Uplink, counters_.Downlink);
  connections_.Spawn(
      Process(std::move(connection), as_tcp ? net::Network::TCP : gateway.Network, std::move(ctx)));
}

Task<> Receiver::Process(net::ConnectionPtr connection, net::Network network, Context ctx) {
  const StopSource stop;
  ctx.Stop = stop.Token();
  if (const Result<> served = co_await proxy_->Process(ctx, network, *connection, *dispatcher_); !served) {
    WriteToLog(Fail("connection ends").Base(served.error()), ctx);
  }
  connection->Close();
}

void Receiver::Close() {
  connections_.Abort();
  if (!std::exchange(closed_, true) && proxy_) proxy_->Close();
}

}  // namespace duvu::app::proxyman::inbound
