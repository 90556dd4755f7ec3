#include "duvu/app/proxyman/outbound/handler.h"

#include <set>

#include "duvu/app/proxyman/config.pb.h"
#include "duvu/common/buf/override.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/config.pb.h"
#include "duvu/transport/internet/stat/connection.h"
#include "duvu/transport/internet/system_dialer.h"

namespace duvu::app::proxyman::outbound {
namespace {

namespace internet = transport::internet;

// Covers the handshakes of the security layer and the transport, which run before any idle timer does.
constexpr Duration kDialTimeout = 30s;

// After sniffing has replaced a UDP target, the client still marks its datagrams with the original address
// and expects answers from there.
void HideOverride(const session::Outbound& outbound, transport::Link& link) {
  const net::Destination &target = outbound.Target, &original = outbound.OriginalTarget;
  if (target.Network != net::Network::UDP || !original.IsValid() || original.Address == target.Address)
    return;
  link.Reader = std::make_shared<buf::EndpointOverrideReader>(link.Reader, target.Address, original.Address);
  link.Writer = std::make_shared<buf::EndpointOverrideWriter>(link.Writer, target.Address, original.Address);
}

// Ends the link as the protocol's outcome asks.
void Finish(const Context& ctx, const transport::Link& link, const Result<>& outcome) {
  if (outcome || outcome.error().Is(ErrEOF) || outcome.error().Is(ErrClosedPipe) ||
      outcome.error().Is(ErrCanceled)) {
    link.Writer->Close();
  } else {
    session::SubmitOutboundErrorToOriginator(ctx, outcome.error());
    WriteToLog(outcome.error(), ctx);
    link.Writer->Interrupt();
  }
  link.Reader->Interrupt();
}

}  // namespace

Result<std::shared_ptr<Handler>> Handler::New(const Context& ctx, const core::OutboundHandlerConfig& config) {
  auto handler = std::make_shared<Handler>();
  handler->instance_ = &core::MustFromContext(ctx);
  handler->tag_ = config.tag();
  handler->counters_ = OutboundCounters(*ctx.Instance, config.tag());
  SenderConfig sender;
  if (config.has_sender_settings()) sender = TRY(serial::Open<SenderConfig>(config.sender_settings()));
  TRY(handler->Configure(ctx, sender));

  const auto settings = TRY(serial::GetInstance(config.proxy_settings()));
  handler->proxy_ = std::dynamic_pointer_cast<proxy::Outbound>(TRY(CreateObject(ctx, *settings)));
  if (!handler->proxy_) return Fail("not an outbound protocol: ", config.proxy_settings().type());
  return handler;
}

Result<> Handler::Configure(const Context& ctx, const SenderConfig& sender) {
  if (sender.has_via()) {
    via_ = TRY(net::AsAddress(sender.via()));
    if (!via_->IsIP()) return Fail("unable to send through: ", *via_);
  }
  // Both ways of chaining keep this outbound's transport and security layer, which its server expects.
  internet::StreamConfig stream = sender.stream_settings();
  if (const std::string& next = sender.proxy_settings().tag(); !next.empty()) {
    stream.mutable_socket_settings()->set_dialer_proxy(next);
  }
  stream_ = TRY(Wrap(internet::ToMemoryStreamConfig(ctx, stream), "failed to parse stream settings"));
  if (sender.multiplex_settings().enabled()) {
    multiplexer_.emplace(sender.multiplex_settings(), std::bind_front(&Handler::CarryMultiplexed, this));
  }
  return {};
}

Task<> Handler::Dispatch(Context ctx, transport::Link link) {
  if (ctx.Outbound) HideOverride(*ctx.Outbound, link);
  if (multiplexer_ && ctx.Outbound && ctx.Outbound->Target.IsValid()) {
    const Result<bool> taken = multiplexer_->Dispatch(ctx, link);
    if (!taken) co_return Finish(ctx, link, Wrap(taken, "failed to process mux outbound traffic").error());
    if (*taken) co_return;
  }
  Finish(ctx, link, Wrap(co_await proxy_->Process(ctx, link, *this), "failed to process outbound traffic"));
}

Task<Result<>> Handler::CarryMultiplexed(transport::Link link) {
  Context ctx = instance_->BaseContext();
  ctx.Outbound = std::make_shared<session::Outbound>(session::Outbound{.Target = mux::MarkerDestination()});
  return proxy_->Process(std::move(ctx), std::move(link), *this);
}

Result<> Handler::Close() {
  if (multiplexer_) multiplexer_->Close();
  multiplexer_.reset();
  if (!std::exchange(closed_, true) && proxy_) proxy_->Close();
  stream_dialer_.reset();
  return {};
}

Task<Result<net::ConnectionPtr>> Handler::Dial(Context ctx, net::Destination destination) {
  if (closed_) co_return Fail("outbound ", tag_, " is closed");
  CO_TRY(CheckChain());
  // Also for UDP, which passes the transport by: settings that cannot be honoured must carry nothing.
  if (!stream_dialer_) stream_dialer_ = CO_TRY(internet::NewStreamDialer(stream_));
  const auto stream_dialer = stream_dialer_;

  ctx.Instance = instance_;
  if (via_) {
    if (!ctx.Outbound) ctx.Outbound = std::make_shared<session::Outbound>();
    ctx.Outbound->Gateway = via_;
  }
  auto dial = destination.Network == net::Network::UDP
                  ? internet::DialSystem(std::move(ctx), destination, stream_.SocketSettings.get())
                  : stream_dialer->Dial(std::move(ctx), destination);
  net::ConnectionPtr connection = CO_TRY(co_await WithTimeout(kDialTimeout, std::move(dial)));
  co_return internet::stat::WithCounters(std::move(connection), counters_.Downlink, counters_.Uplink);
}

std::string Handler::NextTag() const {
  return stream_.SocketSettings ? stream_.SocketSettings->dialer_proxy() : "";
}

// At each dial, because outbounds can be added and removed while the core runs.
Result<> Handler::CheckChain() const {
  std::set<const Handler*> passed;
  for (const Handler* link = this; link && !link->NextTag().empty();) {
    if (!passed.insert(link).second)
      return Fail("circular chain of outbounds at tag: ", link->tag_).AtWarning();
    const auto next = instance_->GetFeature<features::outbound::Manager>()->GetHandler(link->NextTag());
    link = dynamic_cast<const Handler*>(next.get());
  }
  return {};
}

}  // namespace duvu::app::proxyman::outbound
