#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/protocol/tls/cert/cert.h"
#include "duvu/common/secure/client.h"
#include "duvu/common/secure/identity.h"
#include "duvu/common/secure/pins.h"
#include "duvu/common/secure/server.h"
#include "tests/support/async_test.h"

namespace duvu::secure {
namespace {

namespace cert = protocol::tls::cert;
using test::ErrorText;
using testing::HasSubstr;

cert::Certificate NewAuthority(std::string name) {
  return cert::MustGenerate(nullptr, {.authority = true, .common_name = name, .key_usage = cert::kCertSign});
}

// Holds writes back while it is told to, so that a test decides what arrives together.
struct Valve final : net::ConnectionLayer {
  using ConnectionLayer::ConnectionLayer;
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    if (!shut) co_return co_await inner_->WriteMultiBuffer(std::move(data));
    held += data.String();
    co_return {};
  }
  bool shut = false;
  std::string held;
};

struct Ends {
  std::unique_ptr<Connection> client;
  std::unique_ptr<Connection> server;
};

struct Secure : testing::Test {
  ServerOptions Showing(std::vector<Bytes> chain, const cert::Certificate& owner) {
    return {.select_identity = [identity = Must(Identity::FromDer(chain, owner.private_key))](
                                   std::string_view) { return identity; }};
  }

  Task<Result<Ends>> Meet(Client client, Server server, std::string name = "a.test",
                          std::vector<std::string> alpn = {}) {
    net::ConnectionPtr dialled = CO_TRY(co_await net::Connect(listener->LocalAddr()));
    Ends ends;
    ends.server = server.Accept(std::make_unique<Valve>(CO_TRY(co_await listener->Accept())));
    TaskGroup group;
    group.Spawn([&] { return ends.server->Handshake(); });
    ends.client = CO_TRY(co_await client.Connect(std::move(dialled), name, alpn));
    CO_TRY(co_await ends.server->Handshake());
    co_return ends;
  }

  Task<Result<Ends>> Meet() { return Meet(Must(Client::New(trusting)), Must(Server::New(showing))); }

  cert::Certificate authority = NewAuthority("root");
  cert::Certificate leaf =
      cert::MustGenerate(&authority, {.common_name = "cn.test", .dns_names = {"a.test", "*.b.test"}});
  std::vector<Bytes> chain = {leaf.certificate, authority.certificate};
  ServerOptions showing = Showing(chain, leaf);
  ClientOptions trusting = {.trust = {.system_roots = false, .roots = {authority.certificate}}};
  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
};

CO_TEST_F(Secure, EchoesBulkDataInEveryVersionAndHalfCloses) {
  const Bytes data = crypto::RandomBytes(3'000'001);
  showing.protocol.min_version = kTls10;
  showing.alpn = {"h2", "http/1.1"};
  for (const uint16_t version : {kTls10, kTls11, kTls12, kTls13}) {
    trusting.protocol = {.min_version = version, .max_version = version};
    const Ends ends = CO_VALUE_OF(co_await Meet(Must(Client::New(trusting)), Must(Server::New(showing)),
                                                "x.b.test", {"http/1.1", "h2"}));
    EXPECT_EQ(ends.client->State().Version, version);
    EXPECT_EQ(ends.client->State().NegotiatedProtocol, "h2");
    EXPECT_EQ(ends.server->State().ServerName, "x.b.test");

    TaskGroup group;
    group.Spawn([&]() -> Task<> {
      CO_VALUE_OF(co_await ends.client->Write(data));
      CO_VALUE_OF(co_await ends.client->CloseWrite());
    });
    group.Spawn([&]() -> Task<> {
      CO_VALUE_OF(co_await ends.server->WriteMultiBuffer(CO_VALUE_OF(co_await buf::ReadFrom(*ends.server))));
      ends.server->Close();
    });
    EXPECT_TRUE(CO_VALUE_OF(co_await buf::ReadAllToBytes(*ends.client)) == data);
  }
}

// Large writes are sealed beside the loop: the one end's reads wait for them, and small writes between them
// keep their places.
CO_TEST_F(Secure, ReadsWhileLargeWritesAreSealedLoseAndReorderNothing) {
  const Ends ends = CO_VALUE_OF(co_await Meet());
  const std::string large(300'000, 'l');
  const std::string expected = large + "small" + large;
  const std::string request(200'000, 'r');

  TaskGroup group;
  group.Spawn([&]() -> Task<> {
    CO_VALUE_OF(co_await ends.server->Write(AsBytes(large)));
    CO_VALUE_OF(co_await ends.server->Write(AsBytes("small")));
    CO_VALUE_OF(co_await ends.server->Write(AsBytes(large)));
  });
  group.Spawn([&]() -> Task<> { CO_VALUE_OF(co_await ends.client->Write(AsBytes(request))); });
  std::string received;
  while (received.size() < request.size())
    received += CO_VALUE_OF(co_await ends.server->ReadMultiBuffer()).String();
  EXPECT_TRUE(received == request);

  std::string answer;
  while (answer.size() < expected.size())
    answer += CO_VALUE_OF(co_await ends.client->ReadMultiBuffer()).String();
  EXPECT_TRUE(answer == expected);
}

// The job keeps what it touches: a connection closed and dropped while it runs leaves the peer with whole
// records of the data only, and the other end then fails.
CO_TEST_F(Secure, ACloseWhileALargeWriteIsSealedCorruptsNothing) {
  for (const bool given_up : {false, true}) {
    Ends ends = CO_VALUE_OF(co_await Meet());
    const Bytes data = crypto::RandomBytes(1 << 20);
    {
      TaskGroup group;
      std::optional<Result<>> written;
      group.Spawn([&]() -> Task<> { written = co_await ends.server->Write(data); });
      CO_VALUE_OF(co_await YieldTurn());
      ends.server->Close();
      if (!given_up) {
        co_await TaskGroup::UntilEmpty(group);
        EXPECT_FALSE(*written);
      }
    }
    ends.server.reset();

    Bytes received;
    for (;;) {
      auto read = co_await ends.client->ReadMultiBuffer();
      if (!read) break;
      const std::string piece = read->String();
      received.insert(received.end(), piece.begin(), piece.end());
    }
    EXPECT_TRUE(received.size() <= data.size() && std::equal(received.begin(), received.end(), data.begin()));
  }
}

CO_TEST_F(Secure, BelievesOnlyTheRightNameRootAndPins) {
  const cert::Certificate stranger = NewAuthority("stranger");
  const cert::Certificate forged =
      cert::MustGenerate(&stranger, {.common_name = "x", .dns_names = {"a.test"}});
  const cert::Certificate expired = cert::MustGenerate(
      &authority, {.not_after = WallNow() - 1min, .common_name = "x", .dns_names = {"a.test"}});
  const std::vector<Bytes> roots = {authority.certificate};
  const Bytes authority_pin = Must(KeyPin(authority.certificate));
  const Bytes leaf_pin = Must(KeyPin(leaf.certificate));
  // The pinned authority is only sent along.
  const ServerOptions impostor = Showing({forged.certificate, authority.certificate}, forged);

  const struct {
    std::string name;
    TrustOptions trust;
    ServerOptions server;
    std::string outcome;
  } cases[] = {
      {"A.test.", {.roots = roots}, showing, "ok"},
      {"c.test", {.roots = roots}, showing, "hostname mismatch"},
      {"cn.test", {.roots = roots}, showing, "hostname mismatch"},
      {"127.0.0.1", {.roots = roots}, showing, "IP address mismatch"},
      {"", {.roots = roots}, showing, "invalid server name"},
      {".test", {.roots = roots}, showing, "invalid server name"},
      {"a.test", {}, showing, "failed to verify certificate"},
      {"a.test", {.roots = roots}, impostor, "failed to verify certificate"},
      {"a.test", {.roots = roots}, Showing({expired.certificate}, expired), "has expired"},
      {"c.test", {.allow_insecure = true}, impostor, "ok"},
      {"a.test", {.roots = roots, .chain_pins = {leaf_pin, ChainPin(chain)}}, showing, "ok"},
      {"a.test", {.roots = roots, .key_pins = {authority_pin}}, showing, "ok"},
      {"a.test", {.allow_insecure = true, .key_pins = {leaf_pin}}, showing, "ok"},
      {"a.test", {.allow_insecure = true, .chain_pins = {ChainPin(chain)}}, impostor, "matches no pin"},
      {"a.test", {.allow_insecure = true, .key_pins = {authority_pin}}, impostor, "matches no pin"},
      {"a.test", {.roots = {stranger.certificate}, .key_pins = {authority_pin}}, impostor, "matches no pin"},
      {"a.test",
       {.roots = roots, .chain_pins = {ChainPin(chain)}, .key_pins = {Bytes()}},
       showing,
       "matches no pin"},
  };
  for (const auto& row : cases) {
    const std::string outcome = ErrorText(
        co_await Meet(Must(Client::New({.trust = row.trust})), Must(Server::New(row.server)), row.name));
    EXPECT_TRUE(row.outcome == "ok" ? outcome == "ok" : outcome.contains(row.outcome))
        << "row " << &row - cases << ": " << outcome;
  }
}

CO_TEST_F(Secure, ResumesOnlyWhenAskedAndOnlyForTheVerifiedName) {
  for (const bool enabled : {false, true}) {
    trusting.protocol.session_resumption = showing.protocol.session_resumption = enabled;
    const Client client = Must(Client::New(trusting));
    const Server server = Must(Server::New(showing));
    for (const bool first : {true, false}) {
      const Ends ends = CO_VALUE_OF(co_await Meet(client, server));
      EXPECT_EQ(ends.client->State().DidResume, enabled && !first);
      CO_VALUE_OF(co_await ends.server->Write(AsBytes("behind the tickets")));
      CO_VALUE_OF(co_await ends.client->ReadMultiBuffer());
    }
    EXPECT_THAT(ErrorText(co_await Meet(client, server, "c.test")), HasSubstr("hostname mismatch"));
  }
}

CO_TEST_F(Secure, ACutOrChangedRecordIsNeverACleanEnd) {
  for (const size_t kept : {size_t{3}, size_t{5}, size_t{12}, std::string::npos}) {
    const Ends ends = CO_VALUE_OF(co_await Meet());
    auto& valve = static_cast<Valve&>(*ends.server->Inner());
    valve.shut = true;
    CO_VALUE_OF(co_await ends.server->Write(AsBytes("whole")));
    const std::string whole = std::exchange(valve.held, {});
    CO_VALUE_OF(co_await ends.server->Write(AsBytes("damaged")));
    valve.held.back() ^= 1;
    CO_VALUE_OF(co_await valve.Inner()->Write(AsBytes(whole + valve.held.substr(0, kept))));
    ends.server->Interrupt();

    EXPECT_EQ(CO_VALUE_OF(co_await ends.client->ReadMultiBuffer()).String(), "whole");
    EXPECT_THAT(ErrorText(co_await ends.client->ReadMultiBuffer()),
                HasSubstr(kept == std::string::npos ? "TLS read failed" : "unexpected EOF"));
  }
}

CO_TEST_F(Secure, EachDirectionStepsAsideByItself) {
  const Ends ends = CO_VALUE_OF(co_await Meet());
  ends.client->PrepareDirectCopy();
  const std::string last_record(12'000, 's');
  const std::string inner_record("\x17\x03\x03\x00\x03raw", 8);

  auto& valve = static_cast<Valve&>(*ends.server->Inner());
  valve.shut = true;
  CO_VALUE_OF(co_await ends.server->Write(AsBytes(last_record)));
  ends.server->SwitchWritesToDirect();
  CO_VALUE_OF(co_await ends.server->Write(AsBytes(inner_record)));
  valve.shut = false;
  CO_VALUE_OF(co_await valve.Write(AsBytes(valve.held)));

  EXPECT_EQ(CO_VALUE_OF(co_await ends.client->ReadMultiBuffer()).String(), last_record);
  ends.client->SwitchReadsToDirect();
  CO_VALUE_OF(co_await ends.client->Write(AsBytes("still sealed")));
  EXPECT_EQ(CO_VALUE_OF(co_await ends.server->ReadMultiBuffer()).String(), "still sealed");

  CO_VALUE_OF(co_await ends.server->Write(AsBytes("more")));
  CO_VALUE_OF(co_await ends.server->CloseWrite());
  EXPECT_EQ(CO_VALUE_OF(co_await buf::ReadFrom(*ends.client)).String(), inner_record + "more")
      << "and no alert";
}

CO_TEST_F(Secure, ATimedOutReadLosesNothingAndCloseWakesIt) {
  const Ends ends = CO_VALUE_OF(co_await Meet());
  EXPECT_FALSE(co_await ends.client->ReadMultiBufferTimeout(1ms));
  CO_VALUE_OF(co_await ends.server->Write(AsBytes("late")));
  EXPECT_EQ(CO_VALUE_OF(co_await ends.client->ReadMultiBuffer()).String(), "late");

  TaskGroup group;
  group.Spawn([&]() -> Task<> {
    ends.client->Close();
    co_return;
  });
  EXPECT_FALSE(co_await ends.client->ReadMultiBuffer());
  EXPECT_FALSE(co_await ends.client->Write(AsBytes("closed")));
}

}  // namespace
}  // namespace duvu::secure
