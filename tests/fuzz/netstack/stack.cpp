// IP packets from the tunnel into the stack: TCP through the engine to connections that echo, UDP to flows,
// pings to answer, fragments to put together; and into a stack that refuses IPv6. Checksums are put right
// first, so that packets get past them.
#include "netstack/stack.h"

#include "duvu/common/async/wait.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/ip_checksums.h"

using namespace duvu;

namespace {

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
    const auto refusing = Must(netstack::Stack::New({.Output = [](ByteView) {}, .RefuseIPv6 = true}));
    for (Bytes& packet : fuzz::MessagesOf(fuzz::BytesOf(data, size))) {
      fuzz::FixChecksums(packet);
      refusing->Input(packet);
      stack->Input(packet);
      for (int turn = 0; turn < 3; ++turn) (void)co_await YieldTurn();
    }
    connections.Abort();
    stack.reset();
  }());
  return 0;
}
