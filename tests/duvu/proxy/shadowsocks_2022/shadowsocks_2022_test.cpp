#include <fmt/format.h>

#include "duvu/common/async/task_group.h"
#include "duvu/common/buf/container.h"
#include "duvu/common/buf/io.h"
#include "duvu/common/encoding/base64.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/core/config.pb.h"
#include "duvu/core/instance.h"
#include "duvu/features/inbound/inbound.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/shadowsocks_2022/account.h"
#include "duvu/proxy/shadowsocks_2022/outbound.h"
#include "duvu/proxy/shadowsocks_2022/packet.h"
#include "duvu/transport/pipe/pipe.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"
#include "tests/support/hex.h"

namespace duvu::proxy::shadowsocks_2022 {
namespace {

const Method& kAes128 = *FindMethod("2022-blake3-aes-128-gcm");

std::string KeyText(uint8_t fill) { return encoding::EncodeBase64(Bytes(16, fill)); }

// From b3sum and another program's AEADs.
TEST(Keys, DeriveAsFixedVectorsSay) {
  const Bytes nonce(12);
  EXPECT_EQ(NewSessionAead(kAes128, Bytes(16, 1), Bytes(16, 2))->Seal(nonce, AsBytes("x")),
            test::Hex("fd8d57a38dda87bbc2f3112cedd61cb991"));
  EXPECT_EQ(NewSessionAead(*FindMethod("2022-blake3-chacha20-poly1305"), Bytes(32, 1), Bytes(32, 2))
                ->Seal(nonce, AsBytes("x")),
            test::Hex("ffdb05806421bf119c2a1834e7c9ae4cca"));
  const KeyHash hash = HashOf(Bytes(16, 1));
  EXPECT_EQ(Bytes(hash.begin(), hash.end()), test::Hex("4c6343d67f36fad1677f2f455cfcc6a7"));
  EXPECT_EQ(IdentitySubkey(Bytes(16, 1), Bytes(16, 2)), test::Hex("7c11923819aa592c20bcfda396512255"));
  EXPECT_THAT(test::ErrorText(ParseKey(kAes128, encoding::EncodeBase64(Bytes(32)))),
              testing::HasSubstr("bad key"));
  EXPECT_FALSE(FindMethod("2022-BLAKE3-AES-128-GCM"));
  EXPECT_FALSE(ParseKeyChain(*FindMethod("2022-blake3-chacha20-poly1305"), KeyText(1) + ":" + KeyText(2)));
}

TEST(Creation, RefusesKeysThatTheMethodCannotTake) {
  const std::string good = KeyText(1);
  const auto inbound = [](std::string settings) {
    return fmt::format(R"({{"inbounds": [{{"protocol": "shadowsocks", "port": 1, "settings": {{{}}}}}]}})",
                       settings);
  };
  const auto outbound = [](std::string password) {
    return fmt::format(R"({{"outbounds": [{{"protocol": "shadowsocks", "settings": {{"servers": [
        {{"address": "a", "port": 1, "method": "2022-blake3-aes-128-gcm", "password": "{}"}}]}}}}]}})",
                       password);
  };
  const std::string method = R"("method": "2022-blake3-aes-128-gcm")";
  const std::vector<std::pair<std::string, std::string>> cases{
      {inbound(method + R"(, "password": "c2hvcnQ=")"), "create service > "},
      {inbound(method + R"(, "password": ")" + good + R"(", "clients": [{"password": "x"}])"),
       "create service > "},
      {inbound(R"("method": "2022-blake3-aes-256-gcm", "password": ")" + good + R"(")"), "bad key"},
      {outbound(good + ":" + KeyText(2) + ":short"), "create method > "},
      {outbound(good), "ok"},
  };
  for (const auto& [config, error] : cases) {
    EXPECT_THAT(test::ErrorText(test::NewInstance(config)), testing::HasSubstr(error)) << config;
  }
}

TEST(PacketWindow, TakesEachIdOnceAndForgetsOnlyWhatIsFarBehind) {
  PacketWindow window;
  for (const uint64_t id : {0, 2, 1, 5000, 4000, 3977}) EXPECT_TRUE(window.Accept(id)) << id;
  for (const uint64_t id : {0, 1, 2, 5000, 4000, 3000}) EXPECT_FALSE(window.Accept(id)) << id;

  // At the end of the id space the window neither spins nor starts again.
  constexpr uint64_t kLast = std::numeric_limits<uint64_t>::max();
  PacketWindow end;
  EXPECT_TRUE(end.Accept(kLast - 5));
  EXPECT_FALSE(end.Accept(kLast));
  EXPECT_TRUE(end.Accept(kLast - 1));
  EXPECT_FALSE(end.Accept(kLast - 1));
  EXPECT_FALSE(end.Accept(kLast - 5));
  EXPECT_TRUE(end.Accept(kLast - 3));
  EXPECT_FALSE(end.Accept(0));
}

TEST(Times, ANearTimePassesAndAnyOtherIsRefused) {
  const auto now = static_cast<uint64_t>(UnixNow());
  for (const uint64_t time : {now, now - 30, now + 30}) EXPECT_TRUE(CheckTime(BigEndian(time))) << time;
  for (const uint64_t time : {now - 31, now + 31, uint64_t{0}, uint64_t{1} << 63, ~uint64_t{0}})
    EXPECT_FALSE(CheckTime(BigEndian(time))) << time;
}

TEST(Ends, OnlyAnOrdinaryEndCountsAsSuccess) {
  const auto reset = Error(std::make_error_code(std::errc::connection_reset));
  for (const Error& ordinary : {ErrEOF, ErrClosedPipe, ErrCanceled, Fail("copy").Base(ErrDeadlineExceeded),
                                Fail("write").Base(reset)})
    EXPECT_TRUE(IgnoreOrdinaryEnd(ordinary)) << ordinary.String();
  for (const Error& failure : {buf::ReadTimeoutError, Fail("bad request salt")})
    EXPECT_EQ(test::ErrorText(IgnoreOrdinaryEnd(failure)), failure.String());
}

TEST(SaltPool, RefusesASaltForAMinute) {
  SaltPool salts;
  EXPECT_TRUE(salts.Check(AsBytes("a"), 100));
  EXPECT_FALSE(salts.Check(AsBytes("a"), 160));
  EXPECT_TRUE(salts.Check(AsBytes("b"), 161));
  EXPECT_TRUE(salts.Check(AsBytes("a"), 161));
}

TEST(Packets, CarryTheirIdsAndRefuseAnotherKey) {
  for (const char* name : {"2022-blake3-aes-256-gcm", "2022-blake3-chacha20-poly1305"}) {
    const Method& method = *FindMethod(name);
    const Bytes key(32, 7);
    const auto target = net::UDPDestination(net::DomainAddress("example.org"), 53);
    auto packet = Must(EncodeClientPacket(method, {key}, {.Session = 9, .Packet = 4}, target, AsBytes("q")));
    auto copy = buf::Buffer::FromBytes(packet.Bytes());
    const ClientPacket decoded = Must(DecodeClientPacket({&method, key, nullptr, nullptr}, packet));
    EXPECT_EQ(decoded.Head.Session, 9u);
    EXPECT_EQ(decoded.Head.Packet, 4u);
    EXPECT_EQ(decoded.Target, target);
    EXPECT_EQ(packet.String(), "q");
    EXPECT_FALSE(DecodeClientPacket({&method, Bytes(32, 8), nullptr, nullptr}, copy)) << name;
    EXPECT_FALSE(EncodeClientPacket(method, {key}, {}, target, Bytes(buf::kSize)));
  }
}

// Other programs fill chunks to the brim.
CO_TEST(Streams, TakeTheLongestChunk) {
  const Bytes key(16, 5), salt(16, 6), data(UINT16_MAX, 'd');
  const auto writer = NewStreamAuth(kAes128, key, salt);
  Bytes wire(2 + kTagSize);
  Must(writer->Seal(wire, BigEndian(static_cast<uint16_t>(data.size()))));
  Bytes sealed(data.size() + kTagSize);
  Must(writer->Seal(sealed, data));
  Append(wire, sealed);

  buf::MultiBufferContainer source;
  source.Data = buf::MultiBuffer::FromBytes(wire);
  buf::BufferedReader in(source);
  SealedReader reader(NewStreamAuth(kAes128, key, salt), in, {});
  EXPECT_EQ(CO_VALUE_OF(co_await buf::ReadAllToBytes(reader)), data);
}

// A client's connection through a multi-user inbound, with the test as its target.
struct Connection {
  static Task<Result<Connection>> Open(const net::Destination& inbound, net::Listener& target,
                                       const std::string& user_key) {
    Connection c;
    c.key = Must(ParseKey(kAes128, user_key));
    c.conn = CO_TRY(co_await net::Connect(inbound));
    buf::MultiBuffer first = buf::MultiBuffer::FromBytes(AsBytes("hi"));
    std::shared_ptr<crypto::AEADAuthenticator> auth;
    const std::vector<Bytes> keys{Must(ParseKey(kAes128, KeyText(1))), c.key};
    CO_TRY(co_await c.conn->WriteMultiBuffer(
        CO_TRY(EncodeRequest(kAes128, keys, target.LocalAddr(), first, c.salt, auth))));
    c.out = std::make_unique<SealedWriter>(std::move(auth), *c.conn);
    c.served = CO_TRY(co_await target.Accept());
    co_return c;
  }

  // Sends a request under the user's key and tells how the inbound answers it.
  static Task<Result<std::string>> Refusal(const net::Destination& inbound, net::Listener& target,
                                           const std::string& user_key) {
    auto conn = CO_TRY(co_await net::Connect(inbound));
    std::shared_ptr<crypto::AEADAuthenticator> auth;
    Bytes salt;
    buf::MultiBuffer first = buf::MultiBuffer::FromBytes(AsBytes("hi"));
    const std::vector<Bytes> keys{Must(ParseKey(kAes128, KeyText(1))), Must(ParseKey(kAes128, user_key))};
    CO_TRY(co_await conn->WriteMultiBuffer(
        CO_TRY(EncodeRequest(kAes128, keys, target.LocalAddr(), first, salt, auth))));
    co_return test::ErrorText(co_await conn->ReadMultiBuffer());
  }

  Bytes key;
  Bytes salt;
  net::ConnectionPtr conn;
  std::unique_ptr<SealedWriter> out;
  net::ConnectionPtr served;
};

CO_TEST(MultiUser, UsersComeAndGoWhileConnectionsRun) {
  const auto instance = CO_VALUE_OF(test::StartInstance(fmt::format(R"({{
    "inbounds": [{{"tag": "ss", "protocol": "shadowsocks", "listen": "127.0.0.1", "port": "0",
                   "settings": {{"method": "2022-blake3-aes-128-gcm", "password": "{}",
                                 "clients": [{{"password": "{}", "email": "a"}},
                                             {{"password": "{}", "email": "a"}}]}}}}],
    "outbounds": [{{"protocol": "freedom"}}]}})",
                                                                    KeyText(1), KeyText(2), KeyText(5))));
  const auto handler = CO_VALUE_OF(instance->GetFeature<features::inbound::Manager>()->GetHandler("ss"));
  auto* users = dynamic_cast<UserManager*>(handler->GetRandomInboundProxy().Proxy.get());
  if (!users) co_return ADD_FAILURE() << "no user manager";
  const auto user = [](std::string key, std::string email) {
    return std::make_shared<protocol::MemoryUser>(
        protocol::MemoryUser{std::make_shared<MemoryAccount>(std::move(key), "", 0), std::move(email), 0});
  };
  EXPECT_TRUE(users->AddUser(user(KeyText(3), "b")));
  EXPECT_EQ(test::ErrorText(users->AddUser(user(KeyText(4), "b"))),
            "proxy/shadowsocks_2022: User b already exists.");
  EXPECT_THAT(test::ErrorText(users->AddUser(user("c2hvcnQ=", "c"))), testing::HasSubstr("bad key"));

  const auto target = CO_VALUE_OF(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  const net::Destination inbound = test::InboundAddress(*instance, "ss");
  Connection running = CO_VALUE_OF(co_await Connection::Open(inbound, *target, KeyText(3)));
  EXPECT_EQ(CO_VALUE_OF(co_await running.served->ReadMultiBuffer()).String(), "hi");

  EXPECT_TRUE(users->RemoveUser("B"));
  EXPECT_EQ(test::ErrorText(users->RemoveUser("b")), "proxy/shadowsocks_2022: User b not found.");
  // The connection of the removed user goes on, both ways.
  CO_VALUE_OF(co_await running.out->Write(AsBytes("more")));
  EXPECT_EQ(CO_VALUE_OF(co_await running.served->ReadMultiBuffer()).String(), "more");
  CO_VALUE_OF(co_await running.served->Write(AsBytes("yo")));
  buf::BufferedReader in(*running.conn);
  auto body = CO_VALUE_OF(co_await ReadResponse(kAes128, running.key, running.salt, in));
  EXPECT_EQ(CO_VALUE_OF(co_await body->ReadMultiBuffer()).String(), "yo");

  // But a new one is refused, and a user that is there again is served.
  EXPECT_EQ(CO_VALUE_OF(co_await Connection::Refusal(inbound, *target, KeyText(3))), "EOF");
  EXPECT_TRUE(users->AddUser(user(KeyText(3), "b")));
  Connection again = CO_VALUE_OF(co_await Connection::Open(inbound, *target, KeyText(3)));
  EXPECT_EQ(CO_VALUE_OF(co_await again.served->ReadMultiBuffer()).String(), "hi");

  // Of the two users named "a", the first goes, and the last user takes its place.
  EXPECT_TRUE(users->RemoveUser("A"));
  EXPECT_EQ(CO_VALUE_OF(co_await Connection::Refusal(inbound, *target, KeyText(2))), "EOF");
  for (const uint8_t kept : {5, 3}) {
    Connection served = CO_VALUE_OF(co_await Connection::Open(inbound, *target, KeyText(kept)));
    EXPECT_EQ(CO_VALUE_OF(co_await served.served->ReadMultiBuffer()).String(), "hi") << int{kept};
  }
}

// Dials the test, which plays the server on `far`.
struct ToTest final : Dialer {
  Task<Result<net::ConnectionPtr>> Dial(Context, net::Destination destination) override {
    dialled.push_back(destination.Network);
    net::ConnectionPtr near = CO_TRY(co_await net::Connect(listener->LocalAddr()));
    far = CO_TRY(co_await listener->Accept());
    co_return near;
  }
  std::optional<net::Address> Address() const override { return std::nullopt; }

  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  std::vector<net::Network> dialled;
  net::ConnectionPtr far;
};

CO_TEST(UdpOverTcp, CarriesAFlowInOneStreamWhoseDatagramsNameTheirAddresses) {
  const struct {
    uint32_t version;
    std::string marker, opening;
  } cases[] = {
      {2, "sp.v2.udp-over-tcp.arpa", "00 01 01020304 0035"},
      {0, "sp.v2.udp-over-tcp.arpa", "00 01 01020304 0035"},
      {257, "sp.udp-over-tcp.arpa", ""},
  };
  const std::unique_ptr<core::Instance> instance = Must(core::Instance::New({}));
  for (const auto& [version, marker, opening] : cases) {
    ToTest server;
    ClientConfig config;
    *config.mutable_address() = net::NewIPOrDomain(net::kLocalHostIP);
    config.set_port(server.listener->LocalAddr().Port);
    config.set_method(std::string(kAes128.Name));
    config.set_key(KeyText(7));
    config.set_udp_over_tcp(true);
    config.set_udp_over_tcp_version(version);
    const auto client = CO_VALUE_OF(Client::New(instance->BaseContext(), config));

    Context ctx = instance->BaseContext();
    ctx.Outbound = std::make_shared<session::Outbound>(
        session::Outbound{.Target = net::UDPDestination(net::ParseAddress("1.2.3.4"), 53)});
    auto [local, outbound] = transport::pipe::NewLinkPair();
    std::optional<Result<>> ended;
    TaskGroup running;
    running.Spawn(client->Process(ctx, outbound, server), [&](Result<> result) { ended = result; });
    CO_VALUE_OF(co_await local.Writer->Write(AsBytes("ping")));
    buf::Buffer elsewhere = buf::Buffer::FromBytes(AsBytes("hey"));
    elsewhere.UDP = net::UDPDestination(net::DomainAddress("a.b"), 80);
    CO_VALUE_OF(co_await local.Writer->WriteMultiBuffer(std::move(elsewhere)));

    CO_ASSERT(co_await test::Eventually([&] { return server.far || ended; }));
    if (ended) co_return ADD_FAILURE() << test::ErrorText(*ended);
    net::Connection& conn = *server.far;
    buf::BufferedReader in(conn);
    SaltPool salts;
    const ServerKeys keys{.Cipher = &kAes128, .Key = Must(ParseKey(kAes128, KeyText(7)))};
    Request request = CO_VALUE_OF(co_await ReadRequest(keys, salts, in));
    EXPECT_EQ(request.Target, net::TCPDestination(net::DomainAddress(marker), 0));
    const std::string sent =
        test::FromHex(opening + "00 01020304 0035 0004 70696e67  02 03612e62 0050 0003 686579");
    buf::BufferedReader body(*request.Body);
    EXPECT_EQ(CO_VALUE_OF(co_await body.ReadString(sent.size())), sent) << version;

    buf::MultiBuffer answer = buf::MultiBuffer::FromBytes(
        AsBytes(test::FromHex("01 00000000000000000000000000000001 0007 0004 706f6e67")));
    std::shared_ptr<crypto::AEADAuthenticator> auth;
    CO_VALUE_OF(
        co_await conn.WriteMultiBuffer(EncodeResponse(kAes128, request.Key, request.Salt, answer, auth)));
    const buf::MultiBuffer got = CO_VALUE_OF(co_await local.Reader->ReadMultiBuffer());
    CO_ASSERT(got.Count() == 1);
    EXPECT_EQ(Concat(got.String(), " ", *got.begin()->UDP), "pong udp:[::1]:7");
    EXPECT_THAT(server.dialled, testing::ElementsAre(net::Network::TCP));
  }
}

}  // namespace
}  // namespace duvu::proxy::shadowsocks_2022
