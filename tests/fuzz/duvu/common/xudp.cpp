// The datagrams of one UDP flow, as a server sends them back over the stream.
#include "duvu/common/xudp/xudp.h"

#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadStream(data, size, [](buf::BufferedReader& in) -> Task<> {
    xudp::PacketReader packets(in);
    while (co_await packets.ReadMultiBuffer()) {
    }
  });
  return 0;
}
