// A Trojan request behind its key, and the datagram frames of a UDP one, as either end reads them.
#include "duvu/proxy/trojan/wire.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadStream(data, size, [](buf::BufferedReader& in) -> Task<> {
    if (!co_await proxy::trojan::ParseHeader(in)) co_return;
    proxy::trojan::PacketReader packets(in);
    while (co_await packets.ReadMultiBuffer()) {
    }
  });
  return 0;
}
