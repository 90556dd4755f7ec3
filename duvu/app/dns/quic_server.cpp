/*
 * Asks a name server over QUIC, keeping one connection for all queries. SendQuery hands each
 * message to Exchange, which gets the connection, opens a stream on it, writes the message with
 * its length in front and reads one reply. GetConnection reuses an active connection or waits for
 * the dial in progress, which Redial runs as a task of the server. The state they share is
 * connection_ and dialing_, the latter set only while a dial is under way.
 */
#include "duvu/app/dns/cached_server.h"
#include "duvu/app/dns/kinds.h"
#include "duvu/common/async/one_shot.h"
#include "duvu/common/quic/client.h"

namespace duvu::app::dns {
namespace {

// Used when the URL gives no port.
constexpr uint16_t kPort = 784;
// The limit for one dial. Redial may dial twice, so a waiting query can be held for about 16
// seconds unless its own time ends first.
constexpr auto kHandshakeTime = std::chrono::seconds(8);

using SharedConnection = std::shared_ptr<quic::Connection>;

// Each message on a stream of its own, over one connection that is opened outside the core's routing.
class QUICNameServer final : public CachedServer {
 public:
  QUICNameServer(std::string name, net::Destination destination, ServerStrategy strategy)
      : CachedServer(std::move(name), strategy), destination_(std::move(destination)) {}

  // The tasks use this object's members, so they must end before those are destroyed.
  ~QUICNameServer() override { Close(); }

  // Tasks end first, so that a Redial still under way does not store a new connection after the
  // reset. A second call finds connection_ null and does no harm, which the destructor relies on.
  void Close() override {
    CachedServer::Close();
    if (connection_) connection_->Close();
    connection_.reset();
    dialing_.reset();
  }

 private:
  Task<> SendQuery(Context ctx, std::string fqdn, Bytes client_ip, IPOption option) override {
    LogInfo(ctx, Name(), " querying: ", fqdn);
    SendExchanges(ctx, fqdn, client_ip, option, "quic",
                  [this](Context ctx, const Request& request, buf::Buffer packed) {
                    return Exchange(std::move(ctx), request, std::move(packed));
                  });
    co_return;
  }

  Task<Result<SharedConnection>> OpenConnection() {
    // A certificate names an IPv6 address without brackets, so it is checked against the bare address.
    quic::ClientConfig config{.ServerName = destination_.Address.Host(),
                              .Alpn = {"http/1.1", "h2", "doq"},
                              .HandshakeTimeout = kHandshakeTime};
    Result<std::unique_ptr<quic::Connection>> dialed = co_await quic::Dial(destination_, std::move(config));
    // Written before the outcome is checked, so a failed dial is recorded too, and a second
    // attempt gives a second record.
    log::Record(log::AccessMessage{.From = "DNS", .To = destination_.String(), .Detour = "local"});
    if (!dialed) co_return dialed.error();
    co_return SharedConnection(std::move(*dialed));
  }

  // The one dial that all waiting queries share. It runs on its own, so a query that gives up does not
  // end it for the others.
  Task<> Redial(OneShot<Result<SharedConnection>> done) {
    if (connection_) connection_->Close();
    connection_.reset();
    Result<SharedConnection> opened = co_await OpenConnection();
    // One more attempt; its error, not the first one's, is what the waiting queries get.
    if (!opened) opened = co_await OpenConnection();
    if (opened) connection_ = *opened;
    // Cleared before the waiters are woken: a query that then finds the connection inactive starts
    // a new dial instead of taking the old result.
    dialing_.reset();
    done.Set(std::move(opened));
  }

  Task<Result<SharedConnection>> GetConnection() {
    if (connection_ && connection_->Active()) co_return connection_;
    // Of three queries that arrive without a connection, the first sets dialing_ and spawns the
    // dial, and the other two only wait. Nothing is awaited between the check and the assignment,
    // so no second dial slips in.
    if (!dialing_) {
      dialing_.emplace();
      Tasks().Spawn(Redial(*dialing_));
    }
    // A copy, because Redial resets dialing_ while this query is waiting.
    const OneShot<Result<SharedConnection>> dialing = *dialing_;
    Result<SharedConnection> connection = CO_TRY(co_await dialing.Wait());
    co_return connection;
  }

  Task<Result<IPRecord>> Exchange(Context, Request request, buf::Buffer packed) {
    // Holding the shared pointer keeps the connection object alive even if Redial replaces
    // connection_ during the exchange.
    const SharedConnection connection =
        CO_TRY(Wrap(co_await GetConnection(), "failed to open quic connection"));
    const net::ConnectionPtr stream =
        CO_TRY(Wrap(co_await connection->OpenStream(), "failed to open quic connection"));
    // Two length bytes, high byte first, precede the message: 45 bytes are sent as 0, 45 and then
    // the message. The length is taken before packed is moved from.
    buf::MultiBuffer frame = buf::MultiBuffer::FromBytes(BigEndian(static_cast<uint16_t>(packed.Len())));
    frame.Append(std::move(packed));
    CO_TRY(Wrap(co_await stream->WriteMultiBuffer(std::move(frame)), "failed to send query"));
    // The end of the stream tells the server that the query is whole.
    CO_TRY(Wrap(co_await stream->CloseWrite(), "failed to send query"));
    buf::BufferedReader in(*stream);
    constexpr std::string_view kParseFailure = "failed to handle response";
    const Bytes reply = CO_TRY(co_await ReadFramedReply(in, kParseFailure));
    co_return Wrap(ParseResponse(reply, request), kParseFailure);
  }

  net::Destination destination_;
  SharedConnection connection_;
  std::optional<OneShot<Result<SharedConnection>>> dialing_;
};

}  // namespace

Result<std::unique_ptr<Server>> NewQUICNameServer(const http::Url& url, std::string text,
                                                  ServerStrategy strategy) {
  LogInfo("DNS: created Local DNS-over-QUIC client for ", text);
  return std::make_unique<QUICNameServer>(std::move(text), HostDestination(url, kPort, net::Network::UDP),
                                          strategy);
}

}  // namespace duvu::app::dns
