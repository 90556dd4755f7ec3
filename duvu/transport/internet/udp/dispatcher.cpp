#include "duvu/transport/internet/udp/dispatcher.h"

#include "duvu/common/signal/activity_timer.h"

namespace duvu::transport::internet::udp {
namespace {

constexpr Duration kIdleTimeout = 60s;

}  // namespace

struct Dispatcher::Flow {
  explicit Flow(const StopToken& parent) : stop(parent) {}

  void Close() {
    if (std::exchange(closed, true)) return;
    link.Writer->Close();
    link.Reader->Interrupt();
    stop.Stop();
  }

  Link link;
  bool closed = false;
  StopSource stop;
  signal::ActivityTimer timer{kIdleTimeout, [this] { Close(); }};
};

Task<> Dispatcher::Dispatch(const Context& ctx, net::Destination destination, buf::Buffer payload) {
  LogDebug(ctx, "dispatch request to: ", destination);
  if (!IsOpen()) {
    if (const Result<> opened = Open(ctx, destination); !opened) {
      co_return WriteToLog(Fail("failed to get inbound").Base(opened.error()), ctx);
    }
  }
  const std::shared_ptr<Flow> flow = flow_;
  flow->timer.Update();
  if (const Result<> written = co_await flow->link.Writer->WriteMultiBuffer(std::move(payload)); !written) {
    WriteToLog(Fail("failed to write first UDP payload").Base(written.error()), ctx);
    flow->Close();
  }
}

bool Dispatcher::IsOpen() const { return flow_ && !flow_->closed; }

void Dispatcher::Close() {
  if (flow_) std::exchange(flow_, nullptr)->Close();
}

Result<> Dispatcher::Open(const Context& parent, const net::Destination& destination) {
  LogInfo(parent, "establishing new connection for ", destination);
  auto flow = std::make_shared<Flow>(parent.Stop);
  Context ctx = session::WithOwnRecords(parent);
  ctx.Stop = flow->stop.Token();
  flow->link = TRY(dispatcher_.Dispatch(ctx, destination));
  flow_ = flow;
  answers_.Spawn(Answer(std::move(ctx), std::move(flow), destination));
  return {};
}

Task<> Dispatcher::Answer(Context ctx, std::shared_ptr<Flow> flow, net::Destination source) {
  for (;;) {
    auto datagrams = co_await flow->link.Reader->ReadMultiBuffer();
    if (!datagrams) {
      if (!flow->closed && !datagrams.error().Is(ErrEOF)) {
        WriteToLog(Fail("failed to handle UDP input").Base(datagrams.error()), ctx);
      }
      co_return flow->Close();
    }
    flow->timer.Update();
    for (buf::Buffer& payload : *datagrams) {
      if (payload.UDP) source = *payload.UDP;
      co_await callback_(ctx, {.Payload = std::move(payload), .Source = source});
    }
  }
}

}  // namespace duvu::transport::internet::udp
