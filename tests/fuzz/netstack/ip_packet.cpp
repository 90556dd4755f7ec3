// IP packets from the tunnel: each header read and its checksum summed, and fragments put back together. In
// the run the IPv4 header checksums are put right first, so that changed fragment fields get past them.
#include "netstack/ip/packet.h"
#include "netstack/ip/reassembler.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/ip_checksums.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const auto packet = netstack::ParsePacket(fuzz::BytesOf(data, size)))
    (void)netstack::PayloadChecksum(*packet);
  // Then as a run of packets through one reassembler.
  netstack::Reassembler reassembler;
  for (Bytes& bytes : fuzz::MessagesOf(fuzz::BytesOf(data, size))) {
    fuzz::FixHeaderChecksum(bytes);
    const auto packet = netstack::ParsePacket(bytes);
    if (!packet || !packet->fragment) continue;
    if (const auto whole = reassembler.Add(*packet); whole && whole->size() > netstack::kMostPayloadBytes)
      std::abort();
  }
  return 0;
}
