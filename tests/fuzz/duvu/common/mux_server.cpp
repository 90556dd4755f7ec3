// A multiplexed connection as a client sends it to the server: sessions opened, fed, ended and reused in any
// order, each dispatched to a target that hangs up at once, or one that reads all that comes.
#include "duvu/common/mux/server.h"
#include "duvu/core/config.pb.h"
#include "duvu/core/instance.h"
#include "duvu/transport/pipe/pipe.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

namespace {

Task<> Drain(transport::Link target) {
  while (co_await target.Reader->ReadMultiBuffer()) {
  }
  target.Interrupt();
}

// Targets on odd ports hang up; the others read until the session ends.
struct Targets final : features::routing::Dispatcher {
  Result<transport::Link> Dispatch(Context, const net::Destination& destination) override {
    auto [inbound, outbound] = transport::pipe::NewLinkPair();
    kept.push_back(outbound);
    if (destination.Port % 2) {
      outbound.Interrupt();
    } else {
      readers.Spawn(Drain(std::move(outbound)));
    }
    return inbound;
  }
  Result<> DispatchLink(Context, const net::Destination&, transport::Link) override { return Fail("unused"); }

  std::vector<transport::Link> kept;
  TaskGroup readers;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<core::Instance> instance = Must(core::Instance::New({}));
  BlockOn([&]() -> Task<> {
    Targets targets;
    Context ctx = instance->BaseContext();
    ctx.Outbound = std::make_shared<session::Outbound>();
    const transport::Link client = Must(mux::Server(targets).Dispatch(ctx, mux::MarkerDestination()));
    (void)co_await client.Writer->Write(fuzz::BytesOf(data, size));
    client.Writer->Close();
    while (co_await client.Reader->ReadMultiBuffer()) {
    }
    for (const transport::Link& target : targets.kept) target.Interrupt();
    (void)co_await targets.readers.Join();
  }());
  return 0;
}
