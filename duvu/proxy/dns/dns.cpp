#include "duvu/proxy/dns/dns.h"

#include "duvu/common/async/mutex.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/protocol/dns/framing.h"
#include "duvu/common/signal/activity_timer.h"
#include "duvu/common/signal/signal.h"
#include "duvu/common/task/task.h"
#include "duvu/core/instance.h"
#include "duvu/features/dns/dns.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/dns/config.pb.h"
#include "duvu/proxy/steps.h"

namespace duvu::proxy::dns {
namespace {

namespace wire = protocol::dns;
using features::dns::ErrDNSEmptyResponse;
using features::dns::IPOption;

constexpr uint32_t kTTL = 600;
// Fake addresses are only worth keeping for as long as the pool remembers them.
constexpr uint32_t kFakeTTL = 1;

struct IPQuery {
  bool IsIPQuery = false;
  std::string Domain;
  uint16_t ID = 0;
  uint16_t Type = 0;
};

IPQuery ParseIPQuery(ByteView message) {
  const Result<wire::Header> header = wire::ParseHeader(message);
  if (!header) {
    WriteToLog(Fail("parser start").Base(header.error()));
    return {};
  }
  const Result<wire::Question> question = wire::ParseFirstQuestion(message);
  if (!question) {
    WriteToLog(Fail("question").Base(question.error()));
    return {.ID = header->ID};
  }
  const bool ip = question->Type == wire::TypeA || question->Type == wire::TypeAAAA;
  return {.IsIPQuery = ip, .Domain = ip ? question->Name : "", .ID = header->ID, .Type = question->Type};
}

// The messages of one side, framed as its network frames them.
struct MessageSide {
  MessageSide(buf::Reader& reader, buf::Writer& writer, net::Network network) {
    if (network == net::Network::TCP) {
      Reader = std::make_unique<wire::TCPReader>(reader);
      Writer = std::make_unique<wire::TCPWriter>(writer);
    } else {
      Reader = std::make_unique<wire::UDPReader>(reader);
      Writer = std::make_unique<wire::UDPWriter>(writer);
    }
  }

  std::unique_ptr<wire::MessageReader> Reader;
  std::unique_ptr<wire::MessageWriter> Writer;
};

// The connection to the real server, dialled for the first message that has to go there.
class Upstream {
 public:
  Upstream(Context ctx, net::Destination destination, Dialer& dialer)
      : ctx_(std::move(ctx)), destination_(std::move(destination)), dialer_(dialer) {}

  // A message that cannot be sent is dropped; the next one dials again.
  Task<Result<>> Write(buf::Buffer message) {
    if (!side_) {
      Result<net::ConnectionPtr> conn = co_await dialer_.Dial(ctx_, destination_);
      if (!conn) {
        WriteToLog(Fail("failed to dial outbound connection").Base(conn.error()).AtWarning(), ctx_);
        co_return Result<>{};
      }
      conn_ = std::move(*conn);
      side_.emplace(*conn_, *conn_, destination_.Network);
      ready_.Close();
    }
    co_return co_await side_->Writer->WriteMessage(std::move(message));
  }

  // Ends cleanly when the connection is closed before it was ever dialled.
  Task<Result<buf::Buffer>> Read() {
    CO_TRY(co_await ready_.Wait());
    if (!side_) co_return ErrEOF;
    co_return co_await side_->Reader->ReadMessage();
  }

  void Close() {
    if (conn_) conn_->Close();
    ready_.Close();
  }

 private:
  Context ctx_;
  net::Destination destination_;
  Dialer& dialer_;
  net::ConnectionPtr conn_;
  std::optional<MessageSide> side_;
  signal::DoneSignal ready_;
};

class Handler final : public Outbound {
 public:
  static Result<std::shared_ptr<Handler>> New(const Context& ctx, const Config& config) {
    auto handler = std::make_shared<Handler>();
    core::Instance& instance = core::MustFromContext(ctx);
    TRY(instance.RequireFeatures<features::dns::Client, features::policy::Manager>(
        [handler, &instance, config](features::dns::Client& client,
                                     features::policy::Manager& policies) -> Result<> {
          handler->instance_ = &instance;
          handler->client_ = &client;
          handler->own_ = dynamic_cast<features::dns::OwnLinkVerifier*>(&client);
          handler->timeout_ = policies.ForLevel(config.user_level()).Timeouts.ConnectionIdle;
          if (config.has_server()) {
            const common::net::Endpoint& server = config.server();
            handler->server_.Network = net::AsNetwork(server.network());
            handler->server_.Port = static_cast<net::Port>(server.port());
            if (server.has_address()) handler->server_.Address = TRY(net::AsAddress(server.address()));
            handler->has_server_address_ = server.has_address();
          }
          handler->drop_non_ip_ = config.non_ip_query() == "drop";
          return Result<>{};
        }));
    return handler;
  }

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override {
    if (!ctx.Outbound || !ctx.Outbound->Target.IsValid()) co_return Fail("invalid outbound");
    const net::Destination target = CO_TRY(BeginOutbound(ctx, "dns", "invalid outbound"));
    net::Destination destination = target;
    if (server_.Network != net::Network::Unknown) destination.Network = server_.Network;
    if (has_server_address_) destination.Address = server_.Address;
    if (server_.Port != 0) destination.Port = server_.Port;
    LogInfo(ctx, "handling DNS traffic to ", destination);

    MessageSide client(*link.Reader, *link.Writer, target.Network);
    Upstream upstream(ctx, destination, dialer);
    Mutex writing;
    signal::ActivityTimer timer(timeout_);
    const bool own = own_ && own_->IsOwnLink(ctx);
    // Answers are written from their own tasks too.
    const auto write_back = [&](buf::Buffer message) -> Task<Result<>> {
      const auto lock = CO_TRY(co_await writing.Lock());
      co_return co_await client.Writer->WriteMessage(std::move(message));
    };
    TaskGroup answers;
    const auto request = [&]() -> Task<Result<>> {
      for (;;) {
        Result<buf::Buffer> message = co_await client.Reader->ReadMessage();
        if (!message && message.error().Is(ErrEOF)) break;
        if (!message) {
          upstream.Close();
          co_return message.error();
        }
        timer.Update();
        if (!own) {
          IPQuery query = ParseIPQuery(message->Bytes());
          if (query.IsIPQuery) {
            answers.Spawn(
                [this, query, &write_back]() -> Task<> { co_await HandleIPQuery(query, write_back); });
          }
          if (query.IsIPQuery || query.Type == wire::TypeHTTPS || drop_non_ip_) continue;
        }
        if (Result<> sent = co_await upstream.Write(std::move(*message)); !sent) {
          upstream.Close();
          co_return sent;
        }
      }
      // Answers still being looked up go out before the connection ends.
      (void)co_await answers.Join();
      upstream.Close();
      co_return Result<>{};
    };
    const auto response = [&]() -> Task<Result<>> {
      for (;;) {
        Result<buf::Buffer> message = co_await upstream.Read();
        if (!message && message.error().Is(ErrEOF)) co_return Result<>{};
        if (!message) co_return message.error();
        timer.Update();
        CO_TRY(co_await write_back(std::move(*message)));
      }
    };
    co_return Wrap(co_await timer.CancelAfterInactivity(task::Run(request(), response())), "connection ends");
  }

 private:
  using WriteBack = std::function<Task<Result<>>(buf::Buffer)>;

  template <class Write>
  Task<> HandleIPQuery(IPQuery query, const Write& write_back) {
    const bool v4 = query.Type == wire::TypeA;
    const Result<std::vector<net::Address>> ips = co_await client_->LookupIP(
        query.Domain, IPOption{.IPv4Enable = v4, .IPv6Enable = !v4, .FakeEnable = true});
    const uint16_t rcode = ips ? 0 : features::dns::RCodeFromError(ips.error());
    if (rcode == 0 && (!ips || ips->empty())) {
      // An answer without addresses is still an answer; any other failure is not.
      if (ips || !AllEqual(ErrDNSEmptyResponse, ips.error().Cause())) {
        WriteToLog(Fail("ip query").Base(ips ? Fail("no address") : ips.error()));
        co_return;
      }
    }
    const std::vector<net::Address> found = ips ? *ips : std::vector<net::Address>{};
    auto* fake = instance_->GetFeature<features::dns::FakeDNSEngine>();
    const uint32_t ttl = fake && !found.empty() && fake->IsIPInIPPool(found.front()) ? kFakeTTL : kTTL;

    wire::Message reply{.Header = {.ID = query.ID,
                                   .Response = true,
                                   .Authoritative = true,
                                   .RecursionDesired = true,
                                   .RecursionAvailable = true,
                                   .RCode = rcode},
                        .Questions = {{.Name = query.Domain, .Type = query.Type}}};
    for (const net::Address& ip : found) {
      net::Address form = ip;
      if (!v4 && ip.IsIPv4()) {
        net::Address::V6 mapped{};
        mapped[10] = mapped[11] = 0xFF;
        std::ranges::copy(ip.IP(), mapped.begin() + 12);
        reply.Answers.push_back({.Name = query.Domain,
                                 .Type = wire::TypeAAAA,
                                 .TTL = ttl,
                                 .Data = Bytes(mapped.begin(), mapped.end())});
        continue;
      }
      const ByteView bytes = form.IP();
      reply.Answers.push_back({.Name = query.Domain,
                               .Type = bytes.size() == 4 ? wire::TypeA : wire::TypeAAAA,
                               .TTL = ttl,
                               .Data = Bytes(bytes.begin(), bytes.end())});
    }
    Result<buf::Buffer> packed = wire::PackMessage(reply);
    if (!packed) {
      WriteToLog(Fail("pack message").Base(packed.error()));
      co_return;
    }
    if (Result<> written = co_await write_back(std::move(*packed)); !written) {
      WriteToLog(Fail("write IP answer").Base(written.error()));
    }
  }

  core::Instance* instance_ = nullptr;
  features::dns::Client* client_ = nullptr;
  features::dns::OwnLinkVerifier* own_ = nullptr;
  net::Destination server_;
  bool has_server_address_ = false;
  Duration timeout_ = std::chrono::seconds(300);
  bool drop_non_ip_ = false;
};

}  // namespace

void Register() { RegisterConfig<Config>(Handler::New); }

}  // namespace duvu::proxy::dns
