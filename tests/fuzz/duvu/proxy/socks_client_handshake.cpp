// A SOCKS 5 server's replies, as our client reads them when it asks for a connection or a relay.
#include "duvu/proxy/socks/client_handshake.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto network : {net::Network::TCP, net::Network::UDP}) {
    fuzz::ReadStream(data, size, [network](buf::BufferedReader& in) -> Task<> {
      test::RecordingWriter out;
      const net::Destination target{net::DomainAddress("example.com"), 443, network};
      (void)co_await proxy::socks::ClientHandshake(target, nullptr, in, out);
    });
  }
  return 0;
}
