// IP packets from the tunnel into the stack: TCP through the engine to connections that echo, UDP to flows,
// pings to answer, fragments to put together. Checksums are put right first, so that packets get past them.
#include "netstack/stack.h"

#include "duvu/common/async/wait.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

namespace {

void Store16(ByteSpan bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

// The offset of the checksum in each protocol's header.
std::optional<size_t> ChecksumAt(netstack::Protocol protocol) {
  switch (protocol) {
    case netstack::Protocol::TCP:
      return 16;
    case netstack::Protocol::UDP:
      return 6;
    case netstack::Protocol::ICMP:
    case netstack::Protocol::ICMPv6:
      return 2;
  }
  return std::nullopt;
}

void FixChecksums(Bytes& bytes) {
  if (!bytes.empty() && bytes[0] >> 4 == 4 && bytes.size() >= 20) {
    const size_t header = std::min<size_t>((bytes[0] & 0x0f) * 4, bytes.size());
    Store16(bytes, 10, 0);
    uint32_t sum = 0;
    for (size_t at = 0; at + 1 < header; at += 2) sum += bytes[at] << 8 | bytes[at + 1];
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    Store16(bytes, 10, static_cast<uint16_t>(~sum));
  }
  const auto packet = netstack::ParsePacket(bytes);
  if (!packet || packet->fragment) return;
  const auto at = ChecksumAt(packet->protocol);
  if (!at || packet->payload.size() < *at + 2) return;
  const ByteSpan payload(const_cast<uint8_t*>(packet->payload.data()), packet->payload.size());
  Store16(payload, *at, 0);
  Store16(payload, *at, netstack::PayloadChecksum(*packet));
}

Task<> Echo(net::ConnectionPtr connection) {
  for (;;) {
    auto data = co_await connection->ReadMultiBuffer();
    if (!data || !co_await connection->WriteMultiBuffer(std::move(*data))) break;
  }
  connection->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BlockOn([&]() -> Task<> {
    TaskGroup connections;
    auto stack = Must(netstack::Stack::New({
        .Mtu = 1500,
        .Window = 64 << 10,
        .Addresses = {net::ParseAddress("10.0.0.1"), net::ParseAddress("fd00::1")},
        .Output = [](ByteView) {},
        .Accept =
            [&connections](net::ConnectionPtr connection) { connections.Spawn(Echo(std::move(connection))); },
    }));
    for (Bytes& packet : fuzz::MessagesOf(fuzz::BytesOf(data, size))) {
      FixChecksums(packet);
      stack->Input(packet);
      for (int turn = 0; turn < 3; ++turn) (void)co_await YieldTurn();
    }
    connections.Abort();
    stack.reset();
  }());
  return 0;
}
