// What tests/e2e/test_wireguard.py cannot see from outside.

#include <fmt/format.h>

#include "duvu/common/async/channel.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/crypto/x25519.h"
#include "duvu/common/encoding/hex.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/protocol/dns/message.h"
#include "duvu/common/text/strings.h"
#include "duvu/features/inbound/inbound.h"
#include "duvu/proxy/wireguard/bind.h"
#include "duvu/proxy/wireguard/client.h"
#include "duvu/proxy/wireguard/config.h"
#include "duvu/proxy/wireguard/config.pb.h"
#include "duvu/proxy/wireguard/resolver.h"
#include "duvu/proxy/wireguard/tunnel.h"
#include "duvu/transport/pipe/pipe.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"

namespace duvu::proxy::wireguard {
namespace {

using test::ErrorText;
using test::Settle;
using testing::ElementsAre;
using testing::HasSubstr;

const net::Address kIPv4 = *net::ParseIP("192.0.2.1");
const net::Address kIPv6 = *net::ParseIP("2001:db8::1");

// The device text has one setting per line, so a line break inside a value would start a setting
// of its own. CheckDeviceValues has to refuse such a value before CreateIPCRequest writes it out.
TEST(Config, WritesTheDeviceTextAndRefusesWhatWouldAddToIt) {
  DeviceConfig config;
  config.set_secret_key("aa");
  PeerConfig& peer = *config.add_peers();
  peer.set_public_key("bb");
  peer.set_pre_shared_key("cc");
  peer.set_endpoint("[::1]:7");
  peer.add_allowed_ips("::/0");
  peer.set_keep_alive(25);
  // This peer has nothing but a key, and the expected text ends with its public_key line: settings
  // left out write no line.
  config.add_peers()->set_public_key("dd");
  EXPECT_TRUE(CheckDeviceValues(config));
  EXPECT_EQ(CreateIPCRequest(config),
            "private_key=aa\nlisten_port=1337\npublic_key=bb\npreshared_key=cc\nendpoint=[::1]:7\n"
            "allowed_ip=::/0\npersistent_keepalive_interval=25\npublic_key=dd\n");

  // Spoils one field at a time and puts the good value back, so that each error can only come from
  // the field in turn. The message must not repeat the value, because the first one tried is the
  // secret key.
  for (std::string* value : {config.mutable_secret_key(), peer.mutable_public_key(), peer.mutable_endpoint(),
                             peer.mutable_pre_shared_key(), peer.mutable_allowed_ips(0)}) {
    const std::string good = std::exchange(*value, "s3cret\nallowed_ip=0.0.0.0/0");
    EXPECT_THAT(ErrorText(CheckDeviceValues(config)),
                testing::AllOf(HasSubstr("control character"), Not(HasSubstr("s3cret"))));
    *value = good;
  }
  // A peer starts at its public_key line in the device text. Without that line, this allowed_ip
  // would be read as one more range of the peer "dd" above it.
  config.add_peers()->add_allowed_ips("0.0.0.0/0");
  EXPECT_THAT(ErrorText(CheckDeviceValues(config)), HasSubstr("no public key"));
}

TEST(Config, RefusesBadAddressesPortsAndModes) {
  // An interface address stands for a single host: a bare address, a zone or a full-length prefix
  // passes. The /24 is too short for IPv4, and the /32 is too short for IPv6, which shares the
  // same message.
  for (const auto& [address, error] : {std::pair("10.0.0.1/32", "ok"),
                                       {"fe80::1%eth0", "ok"},
                                       {"10.0.0.1/24", "should be /32 for IPv4"},
                                       {"fd00::1/32", "should be /32 for IPv4"},
                                       {"host", "invalid interface address"}}) {
    DeviceConfig config;
    config.add_endpoint(address);
    EXPECT_THAT(ErrorText(ParseEndpoints(config)), HasSubstr(error));
  }
  EXPECT_EQ(VALUE_OF(ParsePeerEndpoint("[2001:db8::1]:443")), net::UDPDestination(kIPv6, 443));
  // No port, an empty port, one past the largest (65535) and a negative one.
  for (const char* text : {"[::1]", "host:", "host:65536", "host:-1"}) EXPECT_FALSE(ParsePeerEndpoint(text));

  DeviceConfig config;
  config.set_mtu(-1);
  EXPECT_THAT(ErrorText(Tunnel::New(config)), HasSubstr("MTU"));
  // The MTU is still -1 here, so the expected message also shows that kernel mode is refused
  // before the MTU is looked at.
  config.set_kernel_mode(true);
  EXPECT_THAT(ErrorText(Tunnel::New(config)), HasSubstr("kernelMode is not implemented"));
}

// Knows only IPv6 addresses, and none for "unknown".
struct Ipv6OnlyDns final : features::dns::Client {
  // Notes the families of each question as "46", "4", "6" or an empty string, so that a test can
  // compare the order of the questions as well as their number.
  Task<Result<std::vector<net::Address>>> LookupIP(std::string domain,
                                                   features::dns::IPOption option) override {
    asked.push_back(Concat(option.IPv4Enable ? "4" : "", option.IPv6Enable ? "6" : ""));
    co_return std::vector(option.IPv6Enable && domain != "unknown" ? 1 : 0, kIPv6);
  }
  std::vector<std::string> asked;
};

// The column asked joins the questions with commas: "4,6" is a question for IPv4 and then one for
// IPv6. In the last row the tunnel has no IPv6 address, so the first question of FORCE_IP64 is
// left with no family and the second asks for "4", giving ",4". The DNS knows only IPv6, so a row
// succeeds only where a 6 was asked.
CO_TEST(Resolver, AsksForTheFamiliesOfTheStrategyThatTheTunnelHas) {
  const struct {
    DeviceConfig::DomainStrategy strategy;
    std::vector<net::Address> own;
    const char* asked;
    bool found;
  } cases[] = {{DeviceConfig::FORCE_IP, {kIPv4, kIPv6}, "46", true},
               {DeviceConfig::FORCE_IP, {kIPv4}, "4", false},
               {DeviceConfig::FORCE_IP4, {kIPv4, kIPv6}, "4", false},
               {DeviceConfig::FORCE_IP46, {kIPv4, kIPv6}, "4,6", true},
               {DeviceConfig::FORCE_IP64, {kIPv4, kIPv6}, "6", true},
               {DeviceConfig::FORCE_IP64, {kIPv4}, ",4", false}};
  for (const auto& [strategy, own, asked, found] : cases) {
    Ipv6OnlyDns dns;
    DeviceConfig config;
    config.set_domain_strategy(strategy);
    const Resolver resolver(dns, config, own);
    EXPECT_EQ(ErrorText(co_await resolver.Pick("site")), found ? "ok" : "empty response");
    EXPECT_EQ(Join(dns.asked, ","), asked);
  }
}

// Gives back what is written to it, until its channel is closed.
struct Mirror final : net::Connection {
  // The channel keeps what was sent until it is received, so a test can write first and read
  // afterwards in the same coroutine.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return datagrams.Receive(); }
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override { return datagrams.Send(std::move(data)); }
  void Close() override { datagrams.Close(); }
  net::Destination LocalAddr() const override { return {}; }
  net::Destination RemoteAddr() const override { return remote; }
  Channel<buf::MultiBuffer> datagrams{8};
  net::Destination remote;
};

// Four datagrams go out and three come back. The one for "unknown" has no address to go to and is
// dropped without failing the write for the others. Answers to the looked-up address carry the
// name "site" again, while the one from a literal address keeps that address.
CO_TEST(Resolver, AnswersComeFromTheNameThatWasAsked) {
  Ipv6OnlyDns dns;
  const Resolver resolver(dns, DeviceConfig(), {kIPv6});
  NamedDatagrams conn(std::make_unique<Mirror>(), resolver, net::UDPDestination(kIPv4, 53));
  buf::MultiBuffer datagrams;
  for (const char* host : {"unknown", "site", "192.0.2.1", "site"})
    datagrams.Append({}).UDP = net::UDPDestination(net::ParseAddress(host), 53);
  CO_VALUE_OF(co_await conn.WriteMultiBuffer(std::move(datagrams)));

  std::vector<std::string> sources;
  const buf::MultiBuffer answers = CO_VALUE_OF(co_await conn.ReadMultiBuffer());
  for (const buf::Buffer& answer : answers) sources.push_back(answer.UDP->NetAddr());
  EXPECT_THAT(sources, ElementsAre("site:53", "192.0.2.1:53", "site:53"));
  // One lookup for "unknown" and one for the first "site". The literal address needs none, and the
  // second "site" uses the address already found.
  EXPECT_EQ(dns.asked.size(), 2);
}

// Gives "n<i>" the address 2001:db8::<i + 2>.
struct NumberedDns final : features::dns::Client {
  // Drops the leading "n" and reads the rest as a number: "n0" gets ::2 and "n1099" gets ::44d.
  // Adding 2 keeps them all clear of kIPv6, which is ::1 and belongs to "home" in the test below.
  // "home" holds no number, so std::stoi would throw if it were looked up.
  Task<Result<std::vector<net::Address>>> LookupIP(std::string domain, features::dns::IPOption) override {
    co_return std::vector{*net::ParseIP(fmt::format("2001:db8::{:x}", std::stoi(domain.substr(1)) + 2))};
  }
};

// The flow was opened to "home", and 1100 other names pass through it before a datagram to the
// bare address of "home". However many names are remembered in between, the answer from that
// address must still be called "home".
CO_TEST(Resolver, KeepsTheNameOfTheFlowPastAnyNumberOfOthers) {
  NumberedDns dns;
  const Resolver resolver(dns, DeviceConfig(), {kIPv6});
  auto mirror = std::make_unique<Mirror>();
  // The address that the flow's own connection reached. It ties "home" to kIPv6 without a lookup.
  mirror->remote = net::UDPDestination(kIPv6, 53);
  NamedDatagrams conn(std::move(mirror), resolver, net::UDPDestination(net::DomainAddress("home"), 53));
  buf::MultiBuffer datagrams;
  constexpr int kNames = 1100;
  for (int i = 0; i < kNames; ++i)
    datagrams.Append({}).UDP = net::UDPDestination(net::DomainAddress(fmt::format("n{}", i)), 53);
  datagrams.Append({}).UDP = net::UDPDestination(kIPv6, 53);
  CO_VALUE_OF(co_await conn.WriteMultiBuffer(std::move(datagrams)));

  const buf::MultiBuffer answers = CO_VALUE_OF(co_await conn.ReadMultiBuffer());
  // Leaves before the pointer below is formed, since with fewer answers it would point past the
  // end.
  if (answers.Count() != kNames + 1) co_return ADD_FAILURE() << answers.Count();
  const buf::Buffer* last = answers.begin() + kNames;
  // The newest of the other names must be known too, so keeping "home" may not cost the latest
  // entry.
  EXPECT_EQ(last[-1].UDP->NetAddr(), fmt::format("n{}:53", kNames - 1));
  EXPECT_EQ(last->UDP->NetAddr(), "home:53");
}

// Fails the first dial and gives a new Mirror at each later one. The pointer last does not own its
// Mirror: it is valid only while whoever dialled keeps the connection.
struct MirrorDialer final : Dialer {
  Task<Result<net::ConnectionPtr>> Dial(Context, net::Destination) override {
    if (++dials == 1) co_return Fail("no network");
    auto conn = std::make_unique<Mirror>();
    last = conn.get();
    co_return conn;
  }
  std::optional<net::Address> Address() const override { return {}; }
  int dials = 0;
  Mirror* last = nullptr;
};

// "a" is lost with the failed first dial. "b" makes the second dial and comes back, and "c" uses
// the same connection, which is then closed. "d" finds it gone and makes the third dial. That
// gives three datagrams received and three dials.
CO_TEST(Bind, DialsAgainAtTheNextSendAfterAFailure) {
  MirrorDialer dialer;
  std::vector<std::string> received;
  const auto endpoint = std::make_shared<ClientEndpoint>(
      net::UDPDestination(kIPv4, 443),
      ClientBind{{}, dialer, "", [&](ByteSpan datagram, auto&) { received.emplace_back(AsText(datagram)); }});
  // The four address bytes are followed by the port with its low byte first: 443 is 0x01BB, so
  // 0xBB comes before 0x01.
  EXPECT_THAT(endpoint->DstToBytes(), ElementsAre(192, 0, 2, 1, 0xBB, 0x01));

  for (const std::string_view text : {"a", "b", "c", "d"}) {
    endpoint->Send(buf::Buffer::FromBytes(AsBytes(text)));
    co_await Settle();
    // Closed only after Settle, when "c" has already made its way back; closing earlier could lose
    // it.
    if (text == "c") dialer.last->Close();
    co_await test::AdvanceClock(1s);
  }
  EXPECT_THAT(received, ElementsAre("b", "c", "d"));
  EXPECT_EQ(dialer.dials, 3);
}

// A client can send an empty datagram without a key; the flow that carried it goes on both ways.
CO_TEST(Bind, AnEmptyDatagramEndsNoExchange) {
  Mirror conn;
  std::vector<std::string> received;
  const auto endpoint = std::make_shared<NetEndpoint>(net::UDPDestination(kIPv4, 443));
  bool ended = false;
  TaskGroup exchange;
  // Exchange is expected to go on for as long as the connection does, so it runs beside the test
  // and the flag tells whether it returned.
  exchange.Spawn([&]() -> Task<> {
    (void)co_await endpoint->Exchange(conn,
                                      [&](ByteSpan datagram) { received.emplace_back(AsText(datagram)); });
    ended = true;
  });
  buf::MultiBuffer datagrams;
  datagrams.Append({});
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("x")));
  CO_VALUE_OF(co_await conn.WriteMultiBuffer(std::move(datagrams)));
  co_await Settle();
  // Sent after the empty datagram and mirrored back, so "y" in the list shows that both directions
  // still work.
  endpoint->Send(buf::Buffer::FromBytes(AsBytes("y")));
  co_await Settle();
  EXPECT_THAT(received, ElementsAre("", "x", "y"));
  EXPECT_FALSE(ended);
}

// The peer is a bare UDP socket that never answers, so what it receives are the outbound's
// attempts at a handshake. These must stop, and their socket must close, together with the
// instance.
CO_TEST(Outbound, SendsNothingOnceTheCoreHasClosed) {
  const auto peer = CO_VALUE_OF(net::ListenUdp(net::UDPDestination(net::kLocalHostIP, 0)));
  const auto instance = CO_VALUE_OF(test::StartInstance(
      Concat(R"({"outbounds": [{"protocol": "wireguard", "settings": {"secretKey": ")", std::string(64, '1'),
             R"(", "peers": [{"keepAlive": 1, "publicKey": ")", std::string(64, '2'), R"(", "endpoint": ")",
             peer->LocalAddr().NetAddr(), R"("}]}}]})")));
  const auto conn = CO_VALUE_OF(instance->Dial(instance->BaseContext(), net::TCPDestination(kIPv4, 80)));
  // The outbound's own address and port, kept for the end: binding to it succeeds only once the
  // outbound has let go of it.
  const net::Destination source = *CO_VALUE_OF(co_await peer->Receive()).SplitFirst().UDP;
  // WireGuard repeats an unanswered handshake after about five seconds, so six bring another
  // datagram. Seeing it here shows that the timers run; silence after closing would prove nothing
  // otherwise.
  co_await test::AdvanceClock(6s);
  CO_VALUE_OF(co_await peer->Receive());

  CO_VALUE_OF(instance->Close());
  // Long enough for many more attempts, had a timer survived the closing.
  co_await test::AdvanceClock(5min);
  EXPECT_FALSE(co_await WithTimeout(100ms, peer->Receive()));
  EXPECT_TRUE(net::ListenUdp(source)) << "its socket is still open";
}

// The peer's name is still being looked up when the outbound closes; the answer comes all the same.
CO_TEST(Outbound, BuildsNoTunnelWhenClosedWhileLookingUpItsPeer) {
  namespace wire = protocol::dns;
  // The test plays the DNS server by hand on this socket, and so decides when the lookup ends.
  const auto dns = CO_VALUE_OF(net::ListenUdp(net::UDPDestination(net::kLocalHostIP, 0)));
  const auto instance = CO_VALUE_OF(
      test::StartInstance(Concat(R"({"dns": {"servers": [{"address": "127.0.0.1", "port": )",
                                 dns->LocalAddr().Port, R"(}]}, "outbounds": [{"protocol": "freedom"}]})")));
  DeviceConfig config;
  config.set_secret_key(std::string(64, '1'));
  config.set_mtu(1420);
  config.add_endpoint("10.0.0.2");
  PeerConfig& peer = *config.add_peers();
  peer.set_public_key(std::string(64, '2'));
  peer.set_endpoint("peer.test:51820");
  peer.add_allowed_ips("0.0.0.0/0");
  peer.set_keep_alive(1);
  const auto handler = CO_VALUE_OF(Handler::New(instance->BaseContext(), config));

  MirrorDialer dialer;
  Context ctx = instance->BaseContext();
  ctx.Outbound = std::make_shared<session::Outbound>();
  ctx.Outbound->Target = net::TCPDestination(kIPv4, 80);
  // Stays empty until Process returns, so a call that hangs can be told from one that failed.
  std::optional<Result<>> processed;
  TaskGroup process;
  process.Spawn(
      [&]() -> Task<> { processed = co_await handler->Process(ctx, transport::pipe::New({}), dialer); });

  // The arrival of the query shows that Process is waiting in the lookup. Closing before this
  // point would test a handler that was closed from the start.
  buf::MultiBuffer query = CO_VALUE_OF(co_await dns->Receive());
  handler->Close();
  // A view into the query's buffer, so the query has to stay alive and unmoved until the answer is
  // packed.
  const ByteView asked = query.begin()->Bytes();
  const wire::Question question = CO_VALUE_OF(wire::ParseFirstQuestion(asked));
  // Repeats the ID and the question, by which a DNS client matches an answer to its query. The
  // lookup thus succeeds, and only the closed handler can keep the tunnel from being built.
  const wire::Message answer{
      .Header = {.ID = CO_VALUE_OF(wire::ParseHeader(asked)).ID, .Response = true},
      .Questions = {question},
      .Answers = {{.Name = question.Name, .Type = question.Type, .TTL = 60, .Data = {127, 0, 0, 1}}}};
  CO_VALUE_OF(co_await dns->SendTo(CO_VALUE_OF(wire::Pack(answer)), *query.begin()->UDP));
  co_await test::AdvanceClock(5s);
  EXPECT_EQ(dialer.dials, 0);
  if (!processed) co_return ADD_FAILURE() << "still processing";
  EXPECT_THAT(ErrorText(*processed), HasSubstr("closed"));
}

// A secret key and its public half, in hexadecimal.
std::pair<std::string, std::string> KeyPair(uint8_t fill) {
  crypto::X25519Key secret;
  secret.fill(fill);
  return {encoding::EncodeHex(secret), encoding::EncodeHex(crypto::X25519PublicKey(secret))};
}

CO_TEST(Inbound, ClosingEndsTheConnectionsItCarries) {
  const auto target = CO_VALUE_OF(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  const auto [server_secret, server_public] = KeyPair(1);
  // Each side is configured with its own secret key and the other's public one; the handshake
  // needs both pairs to match.
  const auto [client_secret, client_public] = KeyPair(2);
  const auto server = CO_VALUE_OF(test::StartInstance(Concat(
      R"({"inbounds": [{"tag": "wg", "protocol": "wireguard", "listen": "127.0.0.1", "port": "0", "settings": {
            "secretKey": ")",
      server_secret, R"(", "peers": [{"publicKey": ")", client_public,
      R"(", "allowedIPs": ["10.0.0.2/32"]}]}}],
          "outbounds": [{"protocol": "freedom", "settings": {"redirect": ")",
      target->LocalAddr().NetAddr(), R"("}}]})")));
  // The inbound listens on port 0, so the system picks the port and it can only be asked for once
  // the server runs.
  const net::Destination inbound = test::InboundAddress(*server, "wg", net::Network::UDP);
  const auto client = CO_VALUE_OF(test::StartInstance(Concat(
      R"({"outbounds": [{"protocol": "wireguard", "settings": {"address": ["10.0.0.2"], "secretKey": ")",
      client_secret, R"(", "peers": [{"publicKey": ")", server_public, R"(", "endpoint": ")",
      inbound.NetAddr(), R"("}]}}]})")));

  const auto conn = CO_VALUE_OF(client->Dial(client->BaseContext(), net::TCPDestination(kIPv4, 80)));
  CO_VALUE_OF(co_await conn->Write(AsBytes("hi")));
  // The greeting reaches the target before the inbound is removed, so the end seen below is that
  // of a working connection.
  const auto served = CO_VALUE_OF(co_await target->Accept());
  EXPECT_EQ(CO_VALUE_OF(co_await served->ReadMultiBuffer()).String(), "hi");

  // Closing does it, not only the inbound's end: a caller may still hold it.
  auto* inbounds = server->GetFeature<features::inbound::Manager>();
  const auto held = CO_VALUE_OF(inbounds->GetHandler("wg"))->GetRandomInboundProxy().Proxy;
  CO_VALUE_OF(inbounds->RemoveHandler("wg"));
  EXPECT_EQ(ErrorText(co_await WithTimeout(1s, served->ReadMultiBuffer())), "EOF");
}

}  // namespace
}  // namespace duvu::proxy::wireguard
