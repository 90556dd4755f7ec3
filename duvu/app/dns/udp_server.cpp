/*
 * Asks a name server by datagrams sent through the core's routing. SendQuery files each request in
 * pending_ under its message id and sends it without waiting for the answer; HandleResponse,
 * called by udp_ for each packet that arrives, finds the request by that id and passes the parsed
 * record to UpdateIP. A truncated answer moves its request out of pending_ and into AskOverTCP.
 * Requests that stay unanswered are removed by ExpirePending.
 */
#include <map>

#include "duvu/app/dns/cached_server.h"
#include "duvu/app/dns/kinds.h"
#include "duvu/common/async/cancel.h"
#include "duvu/common/protocol/dns/framing.h"
#include "duvu/common/text/strings.h"
#include "duvu/transport/internet/udp/dispatcher.h"

namespace duvu::app::dns {
namespace {

namespace wire = protocol::dns;

// How long an answer is taken after its request.
constexpr auto kPendingTime = std::chrono::seconds(8);

class ClassicNameServer final : public CachedServer {
 public:
  ClassicNameServer(net::Destination address, Dispatcher& dispatcher)
      : CachedServer(ToUpper(address.String()), ServerStrategy::UseIP),
        address_(std::move(address)),
        dispatcher_(dispatcher),
        udp_(dispatcher, [this](const Context& ctx, protocol::Packet packet) -> Task<> {
          HandleResponse(ctx, std::move(packet));
          co_return;
        }) {
    LogInfo("DNS: created UDP client initialized for ", address_.NetAddr());
  }

  // Tasks such as AskOverTCP use the members, so they are stopped first.
  ~ClassicNameServer() override { Tasks().Abort(); }

  void Close() override {
    CachedServer::Close();
    udp_.Close();
  }

 private:
  Task<> SendQuery(Context ctx, std::string fqdn, Bytes client_ip, IPOption option) override {
    LogDebug(ctx, Name(), " querying DNS for: ", fqdn);
    const Context dns_ctx = ToDnsContext(ctx, address_.String());
    for (Request& request :
         BuildRequests(fqdn, option, [this] { return NewReqID(); }, GenEDNS0Options(client_ip))) {
      Result<buf::Buffer> packed = wire::PackMessage(request.Msg);
      request.Expire = Now() + kPendingTime;
      // Read before the move below, which may empty the request.
      const uint16_t id = request.Msg.Header.ID;
      // Filed before sending, because the answer can arrive while Dispatch is awaited. An id that
      // is still pending is taken over by the newer request.
      pending_.insert_or_assign(id, std::move(request));
      if (packed) co_await udp_.Dispatch(dns_ctx, address_, std::move(*packed));
    }
    StartCleanup();
  }

  // An answer must come from the server and answer the question that its id was sent with; anything else
  // leaves the request waiting for the real one.
  void HandleResponse(const Context& ctx, protocol::Packet packet) {
    const ByteView bytes = packet.Payload.Bytes();
    const Result<wire::Header> header = wire::ParseHeader(bytes);
    if (!header) {
      LogError(Name(), " fail to parse responded DNS udp");
      return;
    }
    // The entry goes with the first accepted answer, so a duplicate, or an answer after the
    // request has expired, ends here.
    const auto found = pending_.find(header->ID);
    if (found == pending_.end()) {
      LogError(Name(), " cannot find the pending request");
      return;
    }
    const net::Destination& source = packet.Source;
    // Address and port must both match. When the server is configured by name there is no address
    // to compare, and the id and the parsing against the request decide.
    if (address_.Address.IsIP() && source.Address.IsIP() &&
        (source.Address != address_.Address || source.Port != address_.Port)) {
      LogWarning(Name(), " dropped an answer from ", source);
      return;
    }
    // The body of a truncated answer is not parsed. The request is moved out before its entry is
    // erased, which also frees the id.
    if (header->Truncated) {
      Tasks().Spawn(AskOverTCP(ctx, std::move(found->second)));
      pending_.erase(found);
      return;
    }
    // Parsed while the request is still filed: on failure the entry stays, and a later proper
    // answer can still be matched.
    Result<IPRecord> record = ParseResponse(bytes, found->second);
    if (!record) {
      WriteToLog(Fail(Name(), " fail to parse responded DNS udp").Base(record.error()).AtError());
      return;
    }
    // Moved out first, since erasing destroys the entry and UpdateIP still needs the request.
    const Request request = std::move(found->second);
    pending_.erase(found);
    UpdateIP(request, std::move(*record));
  }

  // The answer did not fit into a datagram, and the server wants the question again over TCP. The routing
  // takes that connection the way it takes the datagrams.
  Task<> AskOverTCP(Context ctx, Request request) {
    // The request is no longer in pending_, so its Expire has no effect here. The 8 seconds start
    // anew: truncated after 3 seconds, the question may take until second 11.
    const Result<IPRecord> record = co_await WithTimeout(kPendingTime, ExchangeOverTCP(ctx, request));
    if (!record) {
      WriteToLog(Fail(Name(), " failed to ask again over TCP").Base(record.error()).AtError());
      co_return;
    }
    UpdateIP(request, *record);
  }

  Task<Result<IPRecord>> ExchangeOverTCP(Context ctx, Request request) {
    buf::Buffer packed = CO_TRY(wire::PackMessage(request.Msg));
    const net::Destination tcp = net::TCPDestination(address_.Address, address_.Port);
    const net::ConnectionPtr conn = CO_TRY(DispatchConnection(dispatcher_, ctx, tcp, tcp.String()));
    co_return co_await ExchangeOverStream(*conn, request, std::move(packed));
  }

  bool HasPending() const override { return !pending_.empty(); }
  void ExpirePending(TimePoint now) override {
    // Filed at second 100, a request expires at 108; it is kept at exactly 108 and removed by a
    // call after that.
    std::erase_if(pending_, [&](const auto& item) { return item.second.Expire < now; });
  }

  net::Destination address_;
  Dispatcher& dispatcher_;
  std::map<uint16_t, Request> pending_;
  // Declared last and so destroyed first, before pending_, which its callback reaches.
  transport::internet::udp::Dispatcher udp_;
};

}  // namespace

std::unique_ptr<Server> NewClassicNameServer(net::Destination address, Dispatcher& dispatcher) {
  return std::make_unique<ClassicNameServer>(std::move(address), dispatcher);
}

}  // namespace duvu::app::dns
