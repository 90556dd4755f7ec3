/*
 * Checks PROXY protocol headers in both directions: EncodeHeader is compared with exact bytes, and
 * Accept is run over connections made from prepared bytes. After a good header the connection must
 * report the source it named and give the rest of the stream unharmed.
 */
#include "duvu/common/buf/container.h"
#include "duvu/common/net/cnc/connection.h"
#include "duvu/transport/internet/proxyproto/header.h"
#include "tests/support/async_test.h"

namespace duvu::transport::internet::proxyproto {
namespace {

using namespace std::string_literals;

// Holds a zero byte, so it needs the s suffix; as a plain literal it would end there.
const std::string kSignature = "\r\n\r\n\0\r\nQUIT\n"s;

net::Destination At(std::string_view text) { return Must(net::ParseDestination(text)); }

Task<Result<net::ConnectionPtr>> AcceptBytes(const std::string& bytes) {
  const auto stream =
      std::make_shared<buf::MultiBufferContainer>(buf::MultiBuffer::FromBytes(AsBytes(bytes)));
  return Accept(cnc::NewConnection({.Output = stream, .Input = stream, .RemoteAddr = At("tcp:10.0.0.1:1")}));
}

TEST(ProxyProtocol, EncodesBothVersions) {
  const auto encode = [](int version, std::string_view source) {
    return std::string(AsText(EncodeHeader(version, At(source), At("tcp:198.51.100.2:443"))));
  };
  EXPECT_EQ(encode(1, "tcp:192.0.2.1:40000"), "PROXY TCP4 192.0.2.1 198.51.100.2 40000 443\r\n");
  EXPECT_EQ(encode(1, "tcp:[::1]:7"), "PROXY TCP6 ::1 ::ffff:198.51.100.2 7 443\r\n");
  EXPECT_EQ(encode(1, "unix:/run/s"), "PROXY UNKNOWN\r\n");
  // The length 0x000c is 12: two addresses of 4 bytes and two ports of 2. The last four bytes are
  // the ports, 0x9c40 for 40000 and 0x01bb for 443.
  EXPECT_EQ(encode(2, "tcp:192.0.2.1:40000"),
            kSignature + "\x21\x11\x00\x0c\xc0\x00\x02\x01\xc6\x33\x64\x02\x9c\x40\x01\xbb"s);
  EXPECT_EQ(encode(2, "unix:/run/s"), kSignature + "\x20\0\0\0"s);
}

CO_TEST(ProxyProtocol, TakesTheSourceAndKeepsWhatFollows) {
  // In the fourth case the length is 15, three more than the addresses and ports need; those extra
  // bytes must be skipped and not reach the reader before "data".
  const std::pair<std::string, std::string> cases[] = {
      {"PROXY TCP6 2001:db8::1 ::1 5 6\r\n", "tcp:[2001:db8::1]:5"},
      {"PROXY UNKNOWN whatever\r\n", "tcp:10.0.0.1:1"},
      {std::string(AsText(EncodeHeader(2, At("tcp:[::2]:9"), At("tcp:1.2.3.4:8")))), "tcp:[::2]:9"},
      {kSignature + "\x21\x11\x00\x0f\1\2\3\4\5\6\7\x08\0\x50\0\x51\4\0\0"s, "tcp:1.2.3.4:80"},
      {kSignature + "\x20\0\0\0"s, "tcp:10.0.0.1:1"},
  };
  for (const auto& [header, source] : cases) {
    const auto connection = CO_VALUE_OF(co_await AcceptBytes(header + "data"));
    EXPECT_EQ(connection->RemoteAddr().String(), source);
    EXPECT_EQ(CO_VALUE_OF(co_await buf::ReadFrom(*connection)).String(), "data");
  }
}

CO_TEST(ProxyProtocol, RefusesWhatIsNoHeader) {
  const std::string cases[] = {
      "GET / HTTP/1.1\r\n",
      "PROXY TCP4 1.2.3.4 5.6.7.8 1\r\n",
      "PROXY TCP4 ::1 ::1 1 2\r\n",
      "PROXY TCP4 1.2.3.4 5.6.7.8 1 65536\r\n",
      "PROXY UNKNOWN " + std::string(100, 'x') + "\r\n",
      kSignature + "\x21\x21\x00\x0c"s + std::string(12, 'x'),
      kSignature + "\x21\x11\xff\xff",
      kSignature + "\x31\x11\0\0"s,
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(co_await AcceptBytes(bytes)) << bytes;
}

}  // namespace
}  // namespace duvu::transport::internet::proxyproto
