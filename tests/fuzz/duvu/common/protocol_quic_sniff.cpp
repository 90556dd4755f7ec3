// A first datagram, as the QUIC sniffer sees it.
#include "duvu/common/protocol/quic/sniff.h"
#include "tests/fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)duvu::protocol::quic::SniffQUIC(duvu::fuzz::BytesOf(data, size));
  return 0;
}
