#include "duvu/common/quic/client.h"

#include "duvu/common/net/socket/socket.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/protocol/tls/cert/cert.h"
#include "tests/support/async_test.h"
#include "tests/support/temp_dir.h"

namespace duvu::quic {
namespace {

using namespace test;
using testing::HasSubstr;

// A server that never finishes a handshake: it keeps quiet, or answers every packet with junk.
struct FakeServer {
  explicit FakeServer(bool junk) : junk(junk) {
    tasks.Spawn([this]() -> Task<> {
      for (;;) {
        Result<buf::MultiBuffer> datagrams = co_await socket->Receive();
        if (!datagrams) co_return;
        for (const buf::Buffer& datagram : *datagrams) {
          sizes.push_back(datagram.Len());
          if (!this->junk) continue;
          // A short header, a long one with a made-up version, and a cut Initial.
          for (const Bytes& reply : {Bytes(40, 0x41), Bytes{0xc0, 0xfa, 0xfa, 0xfa, 0xfa, 8, 1, 2},
                                     Bytes{0xc0, 0, 0, 0, 1, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0x44, 0}})
            (void)co_await socket->SendTo(reply, *datagram.UDP);
        }
      }
    });
  }

  bool junk;
  std::unique_ptr<net::UdpSocket> socket =
      *net::ListenUdp(net::UDPDestination(net::ParseAddress("127.0.0.1"), 0));
  std::vector<size_t> sizes;
  TaskGroup tasks;
};

ClientConfig Config(Duration handshake) {
  return {.ServerName = "localhost", .Alpn = {"doq"}, .HandshakeTimeout = handshake};
}

CO_TEST(Dial, GivesUpOnAHandshakeThatDoesNotFinishAndIgnoresJunk) {
  for (const bool junk : {false, true}) {
    FakeServer server(junk);
    const Result<std::unique_ptr<Connection>> dialed =
        co_await WithTimeout(5s, Dial(server.socket->LocalAddr(), Config(1300ms)));
    // Junk is dropped: only the time-out ends the handshake.
    EXPECT_THAT(ErrorText(dialed), HasSubstr("QUIC handshake timed out")) << junk;
    // The first packet is padded, as a client's Initial must be, and it is sent again while unanswered.
    CO_ASSERT(server.sizes.size() >= 2);
    EXPECT_GE(server.sizes.front(), 1200u);
  }
}

CO_TEST(Dial, EndsWithItsCaller) {
  FakeServer server(false);
  const Result<std::unique_ptr<Connection>> dialed =
      co_await WithTimeout(200ms, Dial(server.socket->LocalAddr(), Config(10s)));
  EXPECT_TRUE(dialed.error().Is(ErrDeadlineExceeded)) << ErrorText(dialed);
}

CO_TEST(Dial, TrustsACertificateFileByAnyNameAndRefusesOneWithoutCertificates) {
  const TempDir folder;
  const auto name = [&](std::u8string_view file) {
    const std::u8string path = (folder.Path() / file).u8string();
    return std::string(path.begin(), path.end());
  };
  const std::string authority =
      protocol::tls::cert::MustGenerate(nullptr, {.authority = true}).ToPEM().certificate;
  const struct {
    std::string path;
    std::string content;
    std::string failure;
  } cases[] = {
      // A name outside the system's code page, which a file function taking narrow names could not open.
      {name(u8"wurzeln-ä-日本.pem"), authority, "QUIC handshake timed out"},
      {name(u8"empty.pem"), "no certificate here", "no trusted certificates in " + name(u8"empty.pem")},
      {name(u8"missing.pem"), "", "no trusted certificates in " + name(u8"missing.pem")},
  };
  for (const auto& [path, content, failure] : cases) {
    if (!content.empty()) CO_ASSERT(platform::WriteFile(path, content));
    FakeServer server(false);
    ClientConfig config = Config(300ms);
    config.CAFile = path;
    EXPECT_THAT(ErrorText(co_await Dial(server.socket->LocalAddr(), config)), HasSubstr(failure)) << path;
  }
}

}  // namespace
}  // namespace duvu::quic
