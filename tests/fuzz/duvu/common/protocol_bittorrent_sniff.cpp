// The first bytes of a connection and a first datagram, as the BitTorrent sniffers see them.
#include "duvu/common/protocol/bittorrent/sniff.h"
#include "tests/fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const duvu::ByteView bytes = duvu::fuzz::BytesOf(data, size);
  (void)duvu::protocol::bittorrent::SniffBittorrent(bytes);
  (void)duvu::protocol::bittorrent::SniffUTP(bytes);
  return 0;
}
