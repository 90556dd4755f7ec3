#include "duvu/app/dns/cached_server.h"

#include <deque>

#include "duvu/common/async/cancel.h"
#include "duvu/common/encoding/hex.h"
#include "duvu/common/protocol/dns/framing.h"
#include "duvu/common/text/strings.h"
#include "tests/support/async_test.h"
#include "tests/support/scripted_io.h"

namespace duvu::app::dns {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
namespace wire = protocol::dns;

const net::Address kFirst = net::ParseAddress("10.0.0.1");
const net::Address kSecond = net::ParseAddress("10.0.0.2");

// The answer to a request, which a test may spoil before it goes back.
Bytes Answer(const Request& request, const std::vector<net::Address>& ips, uint32_t ttl = 60) {
  wire::Message reply{.Header = {.ID = request.Msg.Header.ID, .Response = true},
                      .Questions = request.Msg.Questions};
  for (const net::Address& ip : ips) {
    reply.Answers.push_back({.Name = request.Domain,
                             .Type = request.Type,
                             .TTL = ttl,
                             .Data = Bytes(ip.IP().begin(), ip.IP().end())});
  }
  return Must(wire::Pack(reply));
}

using Spoil = std::function<Bytes(const Request&)>;

// Answers each request with the next scripted reply, as a server kind would after its exchange.
class ScriptedServer final : public CachedServer {
 public:
  ScriptedServer() : CachedServer("scripted", ServerStrategy::UseIP) {}
  ~ScriptedServer() override { Tasks().Abort(); }

  std::deque<Spoil> replies;
  int sent = 0;

 private:
  Task<> SendQuery(Context, std::string fqdn, Bytes, IPOption option) override {
    for (const Request& request : BuildRequests(fqdn, option, [this] { return NewReqID(); }, {})) {
      ++sent;
      if (replies.empty()) continue;
      const Bytes reply = replies.front()(request);
      replies.pop_front();
      if (Result<IPRecord> record = ParseResponse(reply, request)) UpdateIP(request, std::move(*record));
    }
    co_return;
  }
};

Task<Result<IPs>> Ask(ScriptedServer& server, bool disable_cache = false) {
  return WithTimeout(4s, server.QueryIP({}, "a.test", {}, {.IPv4Enable = true}, disable_cache));
}

TEST(ParseResponse, TakesOnlyAWholeAnswerToItsOwnQuestion) {
  uint16_t id = 40;
  const Request request = BuildRequests("a.test.", {.IPv4Enable = true}, [&] { return id++; }, {}).front();
  const Bytes good = Answer(request, {kFirst});
  const std::pair<Bytes, const char*> kCases[] = {
      {good, "ok"},
      {Bytes(good.begin(), good.end() - 1), "cut short"},
      // Another id; another name under the right id; a name that points at itself.
      {[&] {
         Bytes b = good;
         b[1] ^= 1;
         return b;
       }(),
       "another id"},
      {[&] {
         Bytes b = good;
         b[13] = 'z';
         return b;
       }(),
       "another question"},
      {[&] {
         Bytes b = good;
         b[24] = 0xC0;
         b[25] = 24;
         return b;
       }(),
       "loops"},
      // A query, not an answer; cut by the server, which says so.
      {[&] {
         Bytes b = good;
         b[2] &= 0x7F;
         return b;
       }(),
       "no response"},
      {[&] {
         Bytes b = good;
         b[2] |= 0x02;
         return b;
       }(),
       "truncated"},
  };
  for (const auto& [reply, expected] : kCases) {
    EXPECT_THAT(ErrorText(ParseResponse(reply, request)), HasSubstr(expected)) << encoding::EncodeHex(reply);
  }
  // An error answer may leave the question out.
  wire::Message refused{.Header = {.ID = 40, .Response = true, .RCode = 5}};
  EXPECT_EQ(VALUE_OF(ParseResponse(Must(wire::Pack(refused)), request)).RCode, 5);
}

TEST(ParseResponse, ExpiresWithTheShortestTTL) {
  uint16_t id = 1;
  const Request request = BuildRequests("a.test.", {.IPv4Enable = true}, [&] { return id++; }, {}).front();
  wire::Message reply = Must(wire::ParseAnswers(Answer(request, {kFirst, kSecond}, 300)));
  reply.Answers[1].TTL = 0;  // counts as the longest
  const IPRecord record = VALUE_OF(ParseResponse(Must(wire::Pack(reply)), request));
  EXPECT_THAT(record.IP, ElementsAre(kFirst, kSecond));
  EXPECT_GE(record.Expire, Now() + 299s);
  EXPECT_LE(record.Expire, Now() + 300s);
}

TEST(BuildRequests, AskAFirstWithTheClientSubnet) {
  uint16_t id = 7;
  const auto opt = GenEDNS0Options(Bytes{192, 0, 2, 77});
  const auto requests =
      BuildRequests("a.test.", {.IPv4Enable = true, .IPv6Enable = true}, [&] { return id++; }, opt);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Type, wire::TypeA);
  EXPECT_EQ(requests[1].Msg.Header.ID, 8);
  // Family 1, prefix 24, scope 0, and three bytes of the address.
  EXPECT_EQ(encoding::EncodeHex(requests[0].Msg.Additionals.at(0).Data), "0008000700011800c00002");
  EXPECT_EQ(GenEDNS0Options(Bytes(16, 1))->Data.size(), 4u + 16);
  EXPECT_TRUE(BuildRequests(std::string(64, 'a') + ".", {.IPv4Enable = true}, [] { return 1; }, {}).empty());
}

CO_TEST(CachedServer, ABrokenReplyIsNeverCached) {
  ScriptedServer server;
  const auto spoil = [](std::function<void(Bytes&)> how) {
    return [how](const Request& request) {
      Bytes reply = Answer(request, {kSecond});
      how(reply);
      return reply;
    };
  };
  server.replies = {spoil([](Bytes& b) { b.pop_back(); }), spoil([](Bytes& b) { b[13] = 'z'; })};
  for (int i = 0; i < 2; ++i) {
    Task<Result<IPs>> asking = Ask(server);
    co_await AdvanceClock(5s);
    EXPECT_TRUE((co_await std::move(asking)).error().Is(ErrDeadlineExceeded));
  }
  server.replies = {[](const Request& request) { return Answer(request, {kFirst}); }};
  EXPECT_THAT(CO_VALUE_OF(co_await Ask(server)), ElementsAre(kFirst));
  EXPECT_THAT(CO_VALUE_OF(co_await Ask(server)), ElementsAre(kFirst));
  EXPECT_EQ(server.sent, 3);
}

CO_TEST(CachedServer, WithoutTheCacheAQueryTakesItsOwnAnswer) {
  ScriptedServer server;
  server.replies = {[](const Request& request) { return Answer(request, {kFirst}, 600); },
                    [](const Request& request) { return Answer(request, {kSecond}, 60); }};
  EXPECT_THAT(CO_VALUE_OF(co_await Ask(server)), ElementsAre(kFirst));
  // The second answer expires sooner, so the cache keeps the first; the query gets the second all the same.
  EXPECT_THAT(CO_VALUE_OF(co_await Ask(server, true)), ElementsAre(kSecond));
  EXPECT_THAT(CO_VALUE_OF(co_await Ask(server)), ElementsAre(kFirst));
}

CO_TEST(CachedServer, ErrorAnswersAndEmptyAnswersAreFinal) {
  ScriptedServer server;
  server.replies = {[](const Request& request) {
    wire::Message reply{.Header = {.ID = request.Msg.Header.ID, .Response = true, .RCode = 3},
                        .Questions = request.Msg.Questions};
    return Must(wire::Pack(reply));
  }};
  EXPECT_EQ(features::dns::RCodeFromError((co_await Ask(server)).error()), 3);
  EXPECT_EQ(features::dns::RCodeFromError((co_await Ask(server)).error()), 3);
  EXPECT_EQ(server.sent, 1);

  ScriptedServer empty;
  empty.replies = {[](const Request& request) { return Answer(request, {}); }};
  EXPECT_TRUE((co_await Ask(empty)).error().Is(features::dns::ErrDNSEmptyResponse));
  // A strategy that leaves no family asks nothing.
  EXPECT_TRUE(
      (co_await empty.QueryIP({}, "a.test", {}, {}, false)).error().Is(features::dns::ErrDNSEmptyResponse));
  EXPECT_EQ(empty.sent, 1);
}

CO_TEST(ReadFramedReply, RefusesACutReply) {
  const std::pair<std::string, const char*> kCases[] = {
      {"", "failed to read response length"},
      {std::string("\x00", 1), "failed to parse response length"},
      {"\x23\x28", "failed to read response length > app/dns: out of bound: 9000"},
      {std::string("\x00\x05", 2), "failed to read response length"},
      {std::string("\x00\x05"
                   "abc",
                   5),
       "cut reply"},
  };
  for (const auto& [bytes, expected] : kCases) {
    ScriptedReader source({bytes});
    buf::BufferedReader in(source);
    EXPECT_THAT(ErrorText(co_await ReadFramedReply(in, "cut reply")), HasSubstr(expected)) << expected;
  }
  ScriptedReader source(
      {std::string("\x00\x03"
                   "abc",
                   5)});
  buf::BufferedReader in(source);
  EXPECT_EQ(CO_VALUE_OF(co_await ReadFramedReply(in, "cut reply")), Bytes({'a', 'b', 'c'}));
}

}  // namespace
}  // namespace duvu::app::dns
