#include "duvu/proxy/shadowsocks_2022/outbound.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/buf/copy.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/net/convert.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/shadowsocks_2022/packet.h"
#include "duvu/proxy/shadowsocks_2022/udp_over_tcp.h"
#include "duvu/proxy/steps.h"

namespace duvu::proxy::shadowsocks_2022 {
namespace {

constexpr Duration kFirstPayloadWait = 100ms;
// How long answers of a server's earlier session are still taken.
constexpr Duration kPreviousSessionLife = 1min;

// One client session: its datagrams to the server, and the server's answers, from at most two of its
// sessions.
class Session {
 public:
  Session(const Context& ctx, const Method& method, const std::vector<Bytes>& keys, net::Destination target)
      : ctx_(ctx), method_(method), keys_(keys), target_(std::move(target)) {}

  Result<buf::Buffer> Seal(const buf::Buffer& datagram) {
    return EncodeClientPacket(method_, keys_, {id_, next_packet_++}, datagram.UDP.value_or(target_),
                              datagram.Bytes());
  }

  // Leaves the payload, marked with its source, in the packet.
  Result<> Open(buf::Buffer& packet) {
    const ServerPacket decoded = TRY(DecodeServerPacket(method_, keys_.back(), packet));
    if (decoded.ClientSession != id_) return Fail("an answer for another session");
    PacketWindow* window = WindowOf(decoded.Head.Session);
    if (!window->Accept(decoded.Head.Packet)) return Fail("a repeated answer");
    packet.UDP = decoded.Source;
    return {};
  }

  const Context& ctx() const { return ctx_; }

 private:
  struct ServerSession {
    uint64_t Id = 0;
    PacketWindow Window;
    TimePoint Replaced;
  };

  PacketWindow* WindowOf(uint64_t server_session) {
    if (current_ && current_->Id == server_session) return &current_->Window;
    if (previous_ && previous_->Id == server_session && Now() < previous_->Replaced + kPreviousSessionLife)
      return &previous_->Window;
    previous_ = std::move(current_);
    if (previous_) previous_->Replaced = Now();
    current_ = ServerSession{.Id = server_session};
    return &current_->Window;
  }

  const Context& ctx_;
  const Method& method_;
  const std::vector<Bytes>& keys_;
  const net::Destination target_;
  const uint64_t id_ = crypto::RandomBelow(UINT64_MAX);
  uint64_t next_packet_ = 0;
  std::optional<ServerSession> current_;
  std::optional<ServerSession> previous_;
};

class PacketWriter final : public buf::Writer {
 public:
  PacketWriter(Session& session, buf::Writer& inner) : session_(session), inner_(inner) {}
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override {
    buf::MultiBuffer packets;
    for (const buf::Buffer& datagram : datagrams) {
      auto packet = session_.Seal(datagram);
      if (!packet) {
        WriteToLog(Fail("dropping a datagram").Base(packet.error()).AtWarning(), session_.ctx());
        continue;
      }
      packets.Append(std::move(*packet));
    }
    if (packets.IsEmpty()) co_return {};
    co_return co_await inner_.WriteMultiBuffer(std::move(packets));
  }

 private:
  Session& session_;
  buf::Writer& inner_;
};

class PacketReader final : public buf::Reader {
 public:
  PacketReader(Session& session, buf::Reader& inner) : session_(session), inner_(inner) {}
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    for (;;) {
      buf::MultiBuffer packets = CO_TRY(co_await inner_.ReadMultiBuffer());
      buf::MultiBuffer datagrams;
      for (buf::Buffer& packet : packets) {
        if (const Result<> opened = session_.Open(packet); !opened) {
          WriteToLog(Fail("dropping an answer").Base(opened.error()), session_.ctx());
          continue;
        }
        datagrams.Append(std::move(packet));
      }
      if (!datagrams.IsEmpty()) co_return datagrams;
    }
  }

 private:
  Session& session_;
  buf::Reader& inner_;
};

}  // namespace

Result<std::shared_ptr<Client>> Client::New(const Context& ctx, const ClientConfig& config) {
  auto client = std::make_shared<Client>();
  client->server_ =
      net::TCPDestination(TRY(net::AsAddress(config.address())), static_cast<net::Port>(config.port()));
  client->method_ = FindMethod(config.method());
  if (!client->method_) return Fail("unknown method ", config.method());
  if (config.key().empty()) return Fail("missing psk");
  client->keys_ = TRY(Wrap(ParseKeyChain(*client->method_, config.key()), "create method"));
  if (config.udp_over_tcp()) client->udp_over_tcp_ = static_cast<uint8_t>(config.udp_over_tcp_version());
  client->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  return client;
}

struct Client::Opened {
  Bytes Salt;
  std::unique_ptr<SealedWriter> Body;
};

Task<Result<>> Client::Process(Context ctx, transport::Link link, Dialer& dialer) {
  const net::Destination target = CO_TRY(BeginOutbound(ctx, "shadowsocks-2022", "target not specified"));
  const bool udp = target.Network == net::Network::UDP;
  LogInfo(ctx, "tunneling request to ", target, " via ", server_.NetAddr());
  net::Destination server = server_;
  if (!udp_over_tcp_) server.Network = target.Network;
  const net::ConnectionPtr conn =
      CO_TRY(Wrap(co_await dialer.Dial(ctx, server), "failed to connect to server"));
  Defer close([&] { conn->Close(); });
  if (!udp) co_return IgnoreOrdinaryEnd(co_await CarryStream(ctx, std::move(link), *conn));
  co_return IgnoreOrdinaryEnd(udp_over_tcp_ ? co_await CarryPacketsInStream(ctx, std::move(link), *conn)
                                            : co_await CarryPackets(ctx, std::move(link), *conn));
}

// Sends the request for `to` with as much of `first` as its header holds, and the rest behind it.
Task<Result<Client::Opened>> Client::Open(net::Connection& conn, const net::Destination& to,
                                          buf::MultiBuffer first) const {
  const bool with_payload = !first.IsEmpty();
  Opened opened;
  std::shared_ptr<crypto::AEADAuthenticator> auth;
  buf::MultiBuffer flight = CO_TRY(EncodeRequest(*method_, keys_, to, first, opened.Salt, auth));
  const Result<> sent = co_await conn.WriteMultiBuffer(std::move(flight));
  if (!sent) co_return Fail(with_payload ? "write payload" : "client handshake").Base(sent.error());
  opened.Body = std::make_unique<SealedWriter>(std::move(auth), conn);
  CO_TRY(Wrap(co_await opened.Body->WriteMultiBuffer(std::move(first)), "write payload"));
  co_return opened;
}

Task<Result<>> Client::Receive(ByteView request_salt, net::Connection& conn, buf::Writer& to,
                               signal::ActivityTimer& timer, bool packets) const {
  buf::BufferedReader in(conn);
  const auto body = CO_TRY(co_await ReadResponse(*method_, keys_.back(), request_salt, in));
  if (!packets) co_return co_await PumpAndClose(*body, to, timer);
  buf::BufferedReader stream(*body);
  uot::PacketReader datagrams(stream);
  co_return co_await PumpAndClose(datagrams, to, timer);
}

Task<Result<>> Client::CarryStream(const Context& ctx, transport::Link link, net::Connection& conn) {
  buf::MultiBuffer first =
      CO_TRY(Wrap(co_await buf::ReadEarlyData(*link.Reader, kFirstPayloadWait), "read payload"));
  const Opened opened = CO_TRY(co_await Open(conn, ctx.Outbound->Target, std::move(first)));

  // Without a user behind it there is no level: the idle time of level 0 ends even a copy that nothing else
  // would end.
  const features::policy::Timeout timeouts = policies_->ForLevel(0).Timeouts;
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  co_return Wrap(co_await Relay(timer, timeouts, Pump(*link.Reader, *opened.Body, timer),
                                Receive(opened.Salt, conn, *link.Writer, timer, false)),
                 "connection ends");
}

Task<Result<>> Client::CarryPackets(const Context& ctx, transport::Link link, net::Connection& conn) {
  Session session(ctx, *method_, keys_, ctx.Outbound->Target);
  PacketWriter to_server(session, conn);
  PacketReader from_server(session, conn);
  const features::policy::Timeout timeouts = policies_->ForLevel(0).Timeouts;
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  co_return Wrap(co_await Relay(timer, timeouts, Pump(*link.Reader, to_server, timer),
                                PumpAndClose(from_server, *link.Writer, timer)),
                 "connection ends");
}

// The flow's first datagrams travel with the request, as a stream's first data does.
Task<Result<>> Client::CarryPacketsInStream(const Context& ctx, transport::Link link, net::Connection& conn) {
  const net::Destination& target = ctx.Outbound->Target;
  const buf::MultiBuffer first =
      CO_TRY(Wrap(co_await buf::ReadEarlyData(*link.Reader, kFirstPayloadWait), "read payload"));
  const Opened opened = CO_TRY(co_await Open(conn, uot::RequestDestination(*udp_over_tcp_),
                                             CO_TRY(uot::Opening(*udp_over_tcp_, target, first))));
  uot::PacketWriter to_server(*opened.Body, target);

  const features::policy::Timeout timeouts = policies_->ForLevel(0).Timeouts;
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  co_return Wrap(co_await Relay(timer, timeouts, Pump(*link.Reader, to_server, timer),
                                Receive(opened.Salt, conn, *link.Writer, timer, true)),
                 "connection ends");
}

}  // namespace duvu::proxy::shadowsocks_2022
