#include "duvu/proxy/vmess/outbound/outbound.h"

#include "duvu/common/buf/copy.h"
#include "duvu/common/buf/header_writer.h"
#include "duvu/common/platform/platform.h"
#include "duvu/common/xudp/xudp.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/server_accounts.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/vmess/encoding/session.h"
#include "duvu/proxy/vmess/outbound/config.pb.h"

namespace duvu::proxy::vmess::outbound {
namespace {

using encoding::Direction;
using protocol::RequestCommand;
using protocol::SecurityType;

// So long the header waits for data to travel with.
constexpr Duration kFirstPayloadWait = 100ms;

bool ShouldEnablePadding(SecurityType security) {
  constexpr std::string_view kUnset = "NOT_DEFINED_AT_ALL";
  static const bool always = platform::EnvFlag("duvu.vmess.padding").GetValue(std::string(kUnset)) != kUnset;
  return always || security != SecurityType::NONE;
}

void ChooseOptions(protocol::RequestHeader& request, const MemoryAccount& account) {
  const SecurityType security = account.Security;
  request.Security = security == SecurityType::ZERO ? SecurityType::NONE : security;
  if (security != SecurityType::ZERO) request.Option.Set(encoding::RequestOptionChunkStream);
  if (security == SecurityType::AES128_GCM || security == SecurityType::CHACHA20_POLY1305 ||
      security == SecurityType::NONE) {
    request.Option.Set(encoding::RequestOptionChunkMasking);
    if (ShouldEnablePadding(security)) request.Option.Set(encoding::RequestOptionGlobalPadding);
  }
  if (account.AuthenticatedLengthExperiment) request.Option.Set(encoding::RequestOptionAuthenticatedLength);
}

// One connection to a server.
struct Exchange {
  const Context& ctx;
  const transport::Link& link;
  net::Connection& conn;
  net::Address server;
  protocol::RequestHeader request;
  uint64_t behavior_seed;
  signal::ActivityTimer timer;
  // Set when the request carries a UDP flow as XUDP.
  std::optional<net::Destination> xudp_target;
  encoding::ClientSession session;
};

Task<Result<>> SendRequest(Exchange& exchange) {
  const auto header = exchange.session.EncodeRequestHeader(exchange.request);
  if (!header) co_return Fail("failed to encode request").Base(header.error()).AtWarning();
  buf::HeaderWriter out(exchange.conn, *header);
  const auto body =
      CO_TRY(Wrap(EncodeBody(exchange.request, exchange.session.Keys(), Direction::Request, out),
                  "failed to start encoding"));
  std::shared_ptr<buf::Writer> payload = body;
  if (exchange.xudp_target) {
    payload =
        std::make_shared<xudp::PacketWriter>(*body, *exchange.xudp_target, xudp::GetGlobalID(exchange.ctx));
  }

  buf::Reader& uplink = *exchange.link.Reader;
  auto first =
      CO_TRY(Wrap(co_await buf::ReadEarlyData(uplink, kFirstPayloadWait), "failed to write first payload"));
  if (!first.IsEmpty())
    CO_TRY(Wrap(co_await payload->WriteMultiBuffer(std::move(first)), "failed to write first payload"));
  CO_TRY(co_await out.Flush());

  CO_TRY(co_await Pump(uplink, *payload, exchange.timer));
  co_return co_await encoding::EndBody(exchange.request, *body);
}

class Handler final : public Outbound {
 public:
  static Result<std::shared_ptr<Handler>> New(const Context& ctx, const Config& config) {
    auto handler = std::make_shared<Handler>();
    handler->servers_ =
        TRY(Wrap(NewServersWithAccounts<MemoryAccount>(config.receiver()), "failed to parse server spec"));
    if (handler->servers_.Size() == 0) return Fail("0 target server");
    handler->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
    handler->cone_ = ctx.Cone;
    return handler;
  }

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override {
    const auto target = BeginOutbound(ctx, "vmess", "target not specified");
    if (!target) co_return target.error().AtError();
    const auto dialled = CO_TRY(co_await ReachServer(ctx, *target, servers_, dialer, 200ms));
    const protocol::ServerSpec& server = *dialled.Server;

    protocol::RequestHeader request{
        .Port = target->Port, .Address = target->Address, .User = server.PickUser()};
    const MemoryAccount& account = *Must(AccountOf(request.User));
    ChooseOptions(request, account);
    const bool multiplexed = target->Address == mux::MarkerAddress();
    const bool udp = !multiplexed && target->Network == net::Network::UDP;
    // DNS and QUIC talk to one peer each, so they do without the address in every datagram.
    const bool as_xudp = udp && cone_ && target->Port != 53 && target->Port != 443;
    request.Command = multiplexed || as_xudp ? RequestCommand::Mux
                      : udp                  ? RequestCommand::UDP
                                             : RequestCommand::TCP;

    const features::policy::Timeout timeouts = policies_->ForLevel(request.User->Level).Timeouts;
    Exchange exchange{.ctx = ctx,
                      .link = link,
                      .conn = *dialled.Conn,
                      .server = server.Destination.Address,
                      .request = std::move(request),
                      .behavior_seed = FoldIntoSeed("duvuout", account.ID),
                      .timer = signal::ActivityTimer(timeouts.ConnectionIdle)};
    if (as_xudp) exchange.xudp_target = *target;
    co_return Wrap(co_await Relay(exchange.timer, timeouts, SendRequest(exchange), ReceiveResponse(exchange)),
                   "connection ends");
  }

 private:
  Task<Result<>> ReceiveResponse(Exchange& exchange) {
    buf::BufferedReader in(exchange.conn);
    const auto response = CO_TRY(Wrap(
        co_await exchange.session.DecodeResponseHeader(in, exchange.behavior_seed), "failed to read header"));
    if (response.Command) HandleSwitchAccount(*response.Command, exchange.server);

    const auto body =
        CO_TRY(Wrap(DecodeBody(exchange.request, exchange.session.Keys(), Direction::Response, in),
                    "failed to start encoding response"));
    if (!exchange.xudp_target) co_return co_await PumpAndClose(*body, *exchange.link.Writer, exchange.timer);
    buf::BufferedReader frames(*body);
    xudp::PacketReader datagrams(frames);
    co_return co_await PumpAndClose(datagrams, *exchange.link.Writer, exchange.timer);
  }

  void HandleSwitchAccount(const protocol::CommandSwitchAccount& command,
                           const net::Address& current_server) {
    const auto user = std::make_shared<protocol::MemoryUser>(
        protocol::MemoryUser{.Account = std::make_shared<MemoryAccount>(command.ID), .Level = command.Level});
    servers_.AddServer(
        {.Destination = net::TCPDestination(command.Host.value_or(current_server), command.Port),
         .Users = {user},
         .ValidUntil = After(command.ValidMin * 1min)});
  }

  protocol::ServerList servers_;
  const features::policy::Manager* policies_ = nullptr;
  bool cone_ = false;
};

}  // namespace

void Register() { RegisterConfig<Config>(Handler::New); }

}  // namespace duvu::proxy::vmess::outbound
