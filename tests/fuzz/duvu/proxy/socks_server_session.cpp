// A SOCKS 4, 4a or 5 client's handshake, as the server reads it, with and without a login, and the datagram
// header that SOCKS 5 clients put in front of what they relay.
#include "duvu/proxy/socks/server_session.h"
#include "duvu/proxy/socks/udp.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const bool login : {false, true}) {
    fuzz::ReadStream(data, size, [login](buf::BufferedReader& in) -> Task<> {
      proxy::socks::ServerSession session{.Gateway = net::TCPDestination(net::kLocalHostIP, 1080),
                                          .UdpRelay = net::UDPDestination(net::kLocalHostIP, 1080)};
      if (login)
        session.HasAccount = [](auto& name, auto& password) { return name == "u" && password == "p"; };
      test::RecordingWriter out;
      (void)co_await session.Handshake(in, out);
    });
  }
  buf::Buffer packet = buf::Buffer::FromBytes(fuzz::BytesOf(data, size));
  (void)proxy::socks::DecodeUDPPacket(packet);
  return 0;
}
