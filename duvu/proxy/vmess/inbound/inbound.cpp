#include "duvu/proxy/vmess/inbound/inbound.h"

#include "duvu/common/buf/header_writer.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/text/strings.h"
#include "duvu/core/instance.h"
#include "duvu/features/inbound/inbound.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/vmess/encoding/session.h"
#include "duvu/proxy/vmess/inbound/config.pb.h"
#include "duvu/transport/internet/stat/connection.h"

namespace duvu::proxy::vmess::inbound {
namespace {

using encoding::Direction;
using protocol::RequestHeader;

// Only there can a prober count how many bytes we took before we hung up.
bool IsBareSocket(net::Connection& conn) {
  const bool counted = dynamic_cast<transport::internet::stat::CounterConnection*>(&conn);
  return net::IsStreamSocket(counted ? *conn.Inner() : conn);
}

Task<Result<>> TransferRequest(const encoding::ServerSession& session, const RequestHeader& request,
                               buf::BufferedReader& in, buf::Writer& uplink, signal::ActivityTimer& timer) {
  const auto body =
      CO_TRY(Wrap(DecodeBody(request, session.Keys(), Direction::Request, in), "failed to start decoding"));
  co_return Wrap(co_await PumpAndClose(*body, uplink, timer), "failed to transfer request");
}

Task<Result<>> TransferResponse(const encoding::ServerSession& session, const RequestHeader& request,
                                protocol::ResponseHeader response, buf::Reader& downlink, buf::Writer& conn,
                                signal::ActivityTimer& timer) {
  buf::HeaderWriter out(conn, session.EncodeResponseHeader(response));
  const auto body = CO_TRY(Wrap(EncodeBody(request, session.Keys(), Direction::Response, out),
                                "failed to start decoding response"));

  // The header waits for the first data, but goes out also when none comes.
  auto first = co_await downlink.ReadMultiBuffer();
  if (first && !first->IsEmpty()) CO_TRY(co_await body->WriteMultiBuffer(std::move(*first)));
  CO_TRY(co_await out.Flush());
  if (!first) co_return first.error();

  CO_TRY(co_await Pump(downlink, *body, timer));
  co_return co_await encoding::EndBody(request, *body);
}

class Handler final : public Inbound, public UserManager {
 public:
  static Result<std::shared_ptr<Handler>> New(const Context& ctx, const Config& config) {
    auto handler = std::make_shared<Handler>();
    handler->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
    handler->inbounds_ = core::MustFromContext(ctx).GetFeature<features::inbound::Manager>();
    handler->default_level_ = config.default_().level();
    if (config.has_detour()) handler->detour_ = config.detour().to();
    for (const auto& record : config.user()) {
      const auto user = TRY(Wrap(protocol::ToMemoryUser(record), "failed to get VMess user"));
      TRY(Wrap(handler->AddUser(user), "failed to initiate user"));
    }
    return handler;
  }

  std::vector<net::Network> Network() const override { return {net::Network::TCP, net::Network::UNIX}; }
  void Close() override { history_.Close(); }

  Result<> AddUser(protocol::UserPtr user) override {
    const std::string key = ToLower(user->Email);
    if (!key.empty() && by_email_.contains(key)) return Fail("User ", user->Email, " already exists.");
    TRY(clients_.Add(user));
    if (!key.empty()) by_email_[key] = std::move(user);
    return {};
  }

  Result<> RemoveUser(const std::string& email) override {
    if (email.empty()) return Fail("Email must not be empty.");
    if (by_email_.erase(ToLower(email)) == 0) return Fail("User ", email, " not found.");
    clients_.Remove(email);
    return {};
  }

  Task<Result<>> Process(Context ctx, net::Network, net::Connection& conn, Dispatcher& dispatcher) override {
    buf::BufferedReader in(conn);
    encoding::ServerSession session(clients_, history_);
    const auto request = co_await WithTimeout(policies_->ForLevel(0).Timeouts.Handshake,
                                              session.DecodeRequestHeader(in, IsBareSocket(conn)));
    if (!request) {
      if (request.error().Cause() == ErrEOF) co_return request.error();
      RecordRejected(conn.RemoteAddr(), request.error());
      co_return Fail("invalid request from ", conn.RemoteAddr().NetAddr()).Base(request.error());
    }

    const net::Destination target = request->Destination();
    if (request->Command != protocol::RequestCommand::Mux)
      ctx.Access = Accepted(conn.RemoteAddr(), target, request->User->Email);
    LogInfo(ctx, "received request for ", target);
    ctx.Inbound->Name = "vmess";
    ctx.Inbound->User = request->User;
    const features::policy::Session policy = policies_->ForLevel(request->User->Level);
    ctx.BufferPolicy = policy.Buffer.PerConnection;
    const transport::Link link =
        CO_TRY(Wrap(dispatcher.Dispatch(ctx, target), "failed to dispatch request to ", target));

    signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
    const protocol::ResponseHeader response{.Command = GenerateCommand(ctx, *request)};
    const Result<> relayed =
        co_await Relay(timer, policy.Timeouts, TransferRequest(session, *request, in, *link.Writer, timer),
                       TransferResponse(session, *request, response, *link.Reader, conn, timer));
    if (!relayed) link.Interrupt();
    co_return Wrap(relayed, "connection ends");
  }

 private:
  // Makes one, with a new ID, for an e-mail that it does not know.
  protocol::UserPtr GetUser(const std::string& email) {
    protocol::UserPtr& user = by_email_[ToLower(email)];
    if (!user) {
      user = std::make_shared<protocol::MemoryUser>(
          protocol::MemoryUser{std::make_shared<MemoryAccount>(uuid::New()), ToLower(email), default_level_});
      Must(clients_.Add(user));
    }
    return user;
  }

  std::optional<protocol::CommandSwitchAccount> GenerateCommand(const Context& ctx,
                                                                const RequestHeader& request) const {
    if (!detour_ || !inbounds_) return std::nullopt;
    const auto handler = inbounds_->GetHandler(*detour_);
    if (!handler) {
      WriteToLog(Fail("failed to get detour handler: ", *detour_).Base(handler.error()).AtWarning(), ctx);
      return std::nullopt;
    }
    const features::inbound::InboundProxy picked = (*handler)->GetRandomInboundProxy();
    auto* detour = dynamic_cast<Handler*>(picked.Proxy.get());
    if (!detour) return std::nullopt;

    const auto minutes = static_cast<uint8_t>(std::clamp(picked.AvailableMinutes, 0, 255));
    LogDebug(ctx, "pick detour handler for port ", picked.Port, " for ", minutes, " minutes.");
    const protocol::UserPtr user = detour->GetUser(request.User->Email);
    return protocol::CommandSwitchAccount{
        .Port = picked.Port, .ID = Must(AccountOf(user))->ID.UUID, .Level = user->Level, .ValidMin = minutes};
  }

  const features::policy::Manager* policies_ = nullptr;
  const features::inbound::Manager* inbounds_ = nullptr;
  TimedUserValidator clients_;
  // By the e-mail in lower case.
  std::map<std::string, protocol::UserPtr> by_email_;
  uint32_t default_level_ = 0;
  std::optional<std::string> detour_;
  encoding::SessionHistory history_;
};

}  // namespace

void Register() { RegisterConfig<Config>(Handler::New); }

}  // namespace duvu::proxy::vmess::inbound
