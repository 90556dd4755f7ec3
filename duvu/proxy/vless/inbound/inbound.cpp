#include "duvu/proxy/vless/inbound/inbound.h"

#include "duvu/core/instance.h"
#include "duvu/proxy/fallback/fallback.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/security/security.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/vless/encoding/body.h"
#include "duvu/proxy/vless/inbound/config.pb.h"

namespace duvu::proxy::vless::inbound {
namespace {

using encoding::Request;
using protocol::RequestCommand;

// The version, the id and the length of the addons.
constexpr size_t kShortestFirstRead = 18;
const Error ErrFallbackDirectly = Fail("fallback directly");

// XUDP opens with a mux frame for session 0 and the network UDP.
bool IsMuxAndNotXUDP(const Request& request, const buf::MultiBuffer& early_data) {
  if (request.Command != RequestCommand::Mux) return false;
  std::array<uint8_t, 7> frame;
  return early_data.Copy(frame) < frame.size() || frame[2] != 0 || frame[3] != 0 || frame[6] != 2;
}

Result<> CheckFlow(const Request& request, const buf::MultiBuffer& early_data,
                   const secure::Connection* outer) {
  // The id is the user's whole credential, and these messages are logged.
  const std::string who = request.User->Email.empty() ? "user" : request.User->Email;
  const bool account_has_vision = request.Account().Flow == kVisionFlow;
  if (request.Flow.empty()) {
    if (account_has_vision &&
        (request.Command == RequestCommand::TCP || IsMuxAndNotXUDP(request, early_data)))
      return Fail(
          who, " is not able to use \"\". Note that the pure TLS proxy has certain TLS in TLS characters.");
    return {};
  }
  if (!request.UsesVision()) return Fail("unknown request flow ", request.Flow);
  if (!account_has_vision) return Fail(who, " is not able to use ", request.Flow);
  if (request.Command == RequestCommand::UDP) return Fail(request.Flow, " doesn't support UDP");
  TRY(encoding::CheckVisionTransport(outer));
  return encoding::CheckVisionVersion(*outer);
}

// The response header waits for the first answer, so a target that gives none earns the client none.
Task<Result<>> Respond(buf::Reader& from_target, encoding::Body& body, signal::ActivityTimer& timer) {
  buf::MultiBuffer first = CO_TRY(co_await from_target.ReadMultiBuffer());
  const Result<> sent = co_await body.Writer().WriteMultiBuffer(std::move(first));
  if (!sent) co_return Fail("failed to write A response payload").Base(sent.error()).AtWarning();
  timer.Update();
  co_return Wrap(co_await Pump(from_target, body.Writer(), timer), "failed to transfer response payload");
}

class Handler final : public Inbound, public UserManager {
 public:
  static Result<std::shared_ptr<Handler>> New(const Context& ctx, const Config& config);

  std::vector<net::Network> Network() const override { return {net::Network::TCP, net::Network::UNIX}; }
  Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                         Dispatcher& dispatcher) override;

  Result<> AddUser(protocol::UserPtr user) override { return validator_.Add(std::move(user)); }
  Result<> RemoveUser(const std::string& email) override { return validator_.Del(email); }

 private:
  Task<Result<Request>> ReadRequest(const Context& ctx, buf::BufferedReader& in) const;
  bool FallsBack(const Error& refusal) const;
  Task<Result<>> Serve(Context& ctx, const Request& request, net::Connection& conn, buf::BufferedReader& in,
                       Dispatcher& dispatcher) const;

  const features::policy::Manager* policies_ = nullptr;
  Validator validator_;
  fallback::Table fallbacks_;
};

Result<std::shared_ptr<Handler>> Handler::New(const Context& ctx, const Config& config) {
  auto handler = std::make_shared<Handler>();
  handler->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  handler->fallbacks_ = fallback::Table::FromRecords(config.fallbacks());
  for (const auto& client : config.clients()) {
    const auto user = protocol::ToMemoryUser(client);
    if (!user) return Fail("failed to get VLESS user").Base(user.error()).AtError();
    if (const Result<> added = handler->AddUser(*user); !added)
      return Fail("failed to initiate user").Base(added.error()).AtError();
  }
  return handler;
}

Task<Result<Request>> Handler::ReadRequest(const Context& ctx, buf::BufferedReader& in) const {
  // Even silence falls back; without fallbacks, the decoder meets the failure again.
  std::ignore = co_await in.Fill(1);
  LogInfo(ctx, "firstLen = ", in.BufferedBytes());
  if (!fallbacks_.IsEmpty() && in.BufferedBytes() < kShortestFirstRead) co_return ErrFallbackDirectly;
  co_return co_await encoding::DecodeRequestHeader(in, validator_);
}

bool Handler::FallsBack(const Error& refusal) const {
  return !fallbacks_.IsEmpty() && (refusal == ErrFallbackDirectly || refusal == encoding::ErrInvalidVersion ||
                                   refusal == encoding::ErrInvalidUser);
}

Task<Result<>> Handler::Process(Context ctx, net::Network, net::Connection& conn, Dispatcher& dispatcher) {
  const features::policy::Timeout timeouts = policies_->ForLevel(0).Timeouts;
  buf::BufferedReader in(conn);
  const Result<Request> request = co_await WithTimeout(timeouts.Handshake, ReadRequest(ctx, in));
  if (request) co_return co_await Serve(ctx, *request, conn, in, dispatcher);

  const Error& refusal = request.error();
  if (FallsBack(refusal))
    co_return co_await fallback::Serve(ctx, fallbacks_, timeouts, conn, in, refusal, "proxy/vless/inbound");
  if (refusal.Is(ErrEOF)) co_return refusal;
  RecordRejected(conn.RemoteAddr(), refusal);
  co_return Fail("invalid request from ", conn.RemoteAddr().NetAddr()).Base(refusal);
}

Task<Result<>> Handler::Serve(Context& ctx, const Request& request, net::Connection& conn,
                              buf::BufferedReader& in, Dispatcher& dispatcher) const {
  const net::Destination target = request.Destination();
  LogInfo(ctx, "received request for ", target);
  ctx.Inbound->Name = "vless";
  ctx.Inbound->User = request.User;

  secure::Connection* outer = OuterSecurity(conn);
  if (const Result<> allowed = CheckFlow(request, in.Held(), outer); !allowed)
    co_return allowed.error().AtWarning();
  if (request.Command != RequestCommand::Mux) {
    ctx.Access = Accepted(conn.RemoteAddr(), target, request.User->Email);
  } else if (request.Account().Flow == kVisionFlow) {
    ctx.AllowedNetwork = net::Network::UDP;
  }

  const features::policy::Session policy = policies_->ForLevel(request.User->Level);
  ctx.BufferPolicy = policy.Buffer.PerConnection;
  const auto link = dispatcher.Dispatch(ctx, target);
  if (!link) co_return Fail("failed to dispatch request to ", target).Base(link.error()).AtWarning();

  encoding::Body body(request, encoding::kResponseHeader, in, conn, outer, ctx);
  signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
  const Result<> relayed = co_await Relay(
      timer, policy.Timeouts,
      Described(PumpAndClose(body.Reader(), *link->Writer, timer), "failed to transfer request payload"),
      Respond(*link->Reader, body, timer));
  if (!relayed) link->Interrupt();
  co_return Wrap(relayed, "connection ends");
}

}  // namespace

void Register() { RegisterConfig<Config>(Handler::New); }

}  // namespace duvu::proxy::vless::inbound
