#include "duvu/proxy/trojan/udp_relay.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/async/mutex.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/trojan/wire.h"
#include "duvu/transport/internet/udp/dispatcher.h"

namespace duvu::proxy::trojan {
namespace {

using UdpDispatcher = transport::internet::udp::Dispatcher;

// The links of one client, whose answers take turns on its stream.
class Links {
 public:
  Links(Dispatcher& dispatcher, buf::Writer& out) : dispatcher_(dispatcher), out_(out) {}

  UdpDispatcher& For(const net::Destination& destination) {
    if (const auto found = links_.find(destination); found != links_.end()) return found->second;
    ForgetEnded();
    return links_.try_emplace(destination, dispatcher_, std::bind_front(&Links::Answer, this)).first->second;
  }

 private:
  // Only once the table has doubled, and never under an answer, which would leave half a frame behind.
  void ForgetEnded() {
    if (links_.size() < 2 * survivors_ || answers_under_way_ > 0) return;
    std::erase_if(links_, [](const auto& entry) { return !entry.second.IsOpen(); });
    survivors_ = links_.size();
  }

  Task<> Answer(const Context& ctx, protocol::Packet answer) {
    ++answers_under_way_;
    Defer done([this] { --answers_under_way_; });
    const auto turn = co_await writing_.Lock();
    if (!turn) co_return;
    PacketWriter frames(out_, answer.Source);
    if (const Result<> written = co_await frames.WriteMultiBuffer(std::move(answer.Payload)); !written)
      WriteToLog(Fail("failed to write response").Base(written.error()).AtWarning(), ctx);
  }

  Dispatcher& dispatcher_;
  buf::Writer& out_;
  Mutex writing_;
  int answers_under_way_ = 0;
  size_t survivors_ = 0;
  std::unordered_map<net::Destination, UdpDispatcher> links_;
};

}  // namespace

Task<Result<>> HandleUDPPayload(Context ctx, buf::BufferedReader& in, buf::Writer& out,
                                Dispatcher& dispatcher, bool cone) {
  PacketReader frames(in);
  Links links(dispatcher, out);
  std::optional<net::Destination> route;
  for (;;) {
    auto datagrams = co_await frames.ReadMultiBuffer();
    if (!datagrams) {
      if (datagrams.error().Is(ErrEOF) || datagrams.error().Is(ErrCanceled)) co_return {};
      co_return Fail("unexpected EOF").Base(datagrams.error());
    }
    buf::Buffer datagram = datagrams->SplitFirst();
    const net::Destination& target = *datagram.UDP;
    LogInfo(ctx, "tunnelling request to ", target);
    if (!cone || !route) route = target;

    UdpDispatcher& link = links.For(*route);
    // Only a datagram that opens a link has its access record written.
    if (ctx.Inbound->Source.IsValid() && !link.IsOpen())
      ctx.Access = Accepted(ctx.Inbound->Source, target, ctx.Inbound->User->Email);
    co_await link.Dispatch(ctx, *route, std::move(datagram));
  }
}

}  // namespace duvu::proxy::trojan
