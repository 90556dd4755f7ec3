#include "duvu/common/text/strings.h"
#include "duvu/proxy/socks/client_handshake.h"
#include "duvu/proxy/socks/server_session.h"
#include "duvu/proxy/socks/udp.h"
#include "tests/support/async_test.h"
#include "tests/support/hex.h"
#include "tests/support/scripted_io.h"

namespace duvu::proxy::socks {
namespace {

using namespace test;
using testing::HasSubstr;

const net::Destination kTarget = net::TCPDestination(net::DomainAddress("a"), 80);

CO_TEST(ServerSession, AnswersEachKindOfRequest) {
  struct Case {
    bool password;
    std::string request, replies, outcome;
  };
  const std::string kBound = "0500 0001 7f000001 0438", kUnsupported = "0500 0507 0001 00000000 0000";
  const std::string kRejected = "005b 0000 00000000";
  const Case kCases[] = {
      {false, "05020200 050100 030161 0050", "0500" + kBound, "tcp:a:80"},
      {false, "0500", "05ff", "no matching auth method"},
      {false, "050100 050200", kUnsupported, "TCP bind is not supported."},
      {false, "050100 050300", kUnsupported, "UDP is not enabled."},
      {false, "050100 050100 0300 0050", "0500", "invalid domain name: "},
      {true, "050102 0101750170 05f000 0101020304 0050", "0502 0100" + kBound, "tcp:1.2.3.4:80 u"},
      {true, "050102 0101750171", "0502 01ff", "invalid username or password"},
      {true, "050100", "05ff", "no matching auth method"},
      {true, "0401", kRejected, "socks 4 is not allowed"},
      {false, "0401 0050 01020304 7500", "005a 0000 00000000", "tcp:1.2.3.4:80"},
      {false, "0401 0050 00000001 00 6100", "005a 0000 00000000", "tcp:a:80"},
      {false, "0401 0050 00000001 00 610d0a00", kRejected, "invalid domain name: "},
      {false, "0401 0050 00000001 00 00", kRejected, "invalid domain name: "},
      {false, "0401 0050 00000001 00" + std::string(512, '4') + "00", kRejected, "longer than 255"},
      {false, "0401 0050 01020304" + std::string(2 * 8192, '4'), "", "buffer overrun"},
      {false, "0402 0050 01020304 00", kRejected, "unsupported command: 2"},
      {false, "4745", "", "unknown Socks version: 71"},
  };
  for (const Case& c : kCases) {
    ServerSession session{.Gateway = net::TCPDestination(net::kLocalHostIP, 1080)};
    if (c.password)
      session.HasAccount = [](auto& name, auto& password) { return name == "u" && password == "p"; };
    ScriptedReader source({FromHex(c.request) + "early"});
    buf::BufferedReader in(source);
    RecordingWriter out;
    const auto request = co_await session.Handshake(in, out);
    EXPECT_THAT(request ? Concat(request->Destination(), " ", request->User ? request->User->Email : "")
                        : ErrorText(request),
                HasSubstr(c.outcome));
    EXPECT_EQ(Join(out.writes, ""), FromHex(c.replies)) << c.outcome;
    if (request) EXPECT_EQ(in.Held().String(), "early");
  }
}

CO_TEST(ClientHandshake, ReportsEachRefusal) {
  const std::tuple<std::string, const char*, const char*> kCases[] = {
      {"p", "0402", "unexpected server version: 4"},
      {"p", "05ff", "auth method not supported."},
      {"p", "0502 0101", "server rejects account: 1"},
      {"p", "0502 0100 050500", "server rejects request: 5"},
      {std::string(256, 'p'), "0502 0100 050000 01000000000000", "longer than 255"},
  };
  for (const auto& [password, replies, outcome] : kCases) {
    const MemoryAccount account("u", password);
    ScriptedReader source({FromHex(replies)});
    buf::BufferedReader in(source);
    RecordingWriter out;
    EXPECT_THAT(ErrorText(co_await ClientHandshake(kTarget, &account, in, out)), HasSubstr(outcome));
  }
}

CO_TEST(Datagrams, ThatAreMalformedOrTooLargeCostOnlyThemselves) {
  ScriptedReader source({FromHex("00000001"), FromHex("000001 030161 0050 78"), FromHex("000000 09"),
                         FromHex("000000 030161 0050 79")});
  const buf::Buffer datagram = CO_VALUE_OF(co_await UDPReader(source).ReadMultiBuffer()).SplitFirst();
  EXPECT_EQ(Concat(*datagram.UDP, " ", datagram.String()), "udp:a:80 y");

  RecordingWriter out;
  buf::MultiBuffer datagrams = buf::Buffer::FromBytes(Bytes(buf::kSize));
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("x"))).UDP = net::UDPDestination(net::kLocalHostIP, 53);
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("y")));
  CO_VALUE_OF(co_await UDPWriter(out, kTarget).WriteMultiBuffer(std::move(datagrams)));
  EXPECT_EQ(Join(out.writes, ""), FromHex("000000 017f000001 0035 78  000000 030161 0050 79"));
}

}  // namespace
}  // namespace duvu::proxy::socks
