#include "duvu/transport/internet/udp/hub.h"

#include <unordered_map>

#include "duvu/common/async/channel.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/task/periodic.h"
#include "duvu/transport/internet/sockopt.h"
#include "duvu/transport/pipe/pipe.h"

namespace duvu::transport::internet::udp {
namespace {

constexpr pipe::Options kIncoming{.SizeLimit = 16384, .DiscardOverflow = true};
constexpr Duration kIdleTimeout = 120s;
constexpr Duration kCleaningInterval = 30s;

// What the hub and a connection share about one source.
struct Flow {
  void Close() {
    closed = true;
    incoming.Writer->Close();
  }

  Link incoming = pipe::New(kIncoming);
  TimePoint last_activity = Now();
  bool closed = false;
};

class FlowConnection final : public net::Connection {
 public:
  FlowConnection(std::shared_ptr<net::UdpSocket> socket, net::Destination source, std::shared_ptr<Flow> flow)
      : socket_(std::move(socket)), source_(std::move(source)), flow_(std::move(flow)) {}
  ~FlowConnection() override { Close(); }

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    auto datagrams = co_await flow_->incoming.Reader->ReadMultiBuffer();
    if (datagrams) flow_->last_activity = Now();
    co_return datagrams;
  }

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    if (flow_->closed) co_return ErrClosedPipe;
    for (const buf::Buffer& datagram : data) {
      if (!datagram.IsEmpty()) CO_TRY(co_await socket_->SendTo(datagram.Bytes(), source_));
    }
    flow_->last_activity = Now();
    co_return {};
  }

  void Close() override {
    flow_->incoming.Interrupt();
    flow_->Close();
  }
  net::Destination LocalAddr() const override { return socket_->LocalAddr(); }
  net::Destination RemoteAddr() const override { return source_; }

 private:
  std::shared_ptr<net::UdpSocket> socket_;
  net::Destination source_;
  std::shared_ptr<Flow> flow_;
};

class Hub final : public net::Listener {
 public:
  explicit Hub(std::shared_ptr<net::UdpSocket> socket) : socket_(std::move(socket)) {
    receiving_.Spawn(Receive());
  }
  ~Hub() override { Close(); }

  Task<Result<net::ConnectionPtr>> Accept() override {
    auto connection = co_await fresh_.Receive();
    if (!connection && connection.error() == ErrEOF) co_return ErrClosedConnection;
    co_return connection;
  }

  net::Destination LocalAddr() const override { return socket_->LocalAddr(); }

  void Close() override {
    receiving_.Abort();
    cleaner_.Close();
    socket_->Close();
    fresh_.Close();
    for (const auto& [source, flow] : std::exchange(flows_, {})) flow->Close();
  }

 private:
  Task<> Receive() {
    for (;;) {
      auto datagrams = co_await socket_->Receive();
      if (!datagrams) {
        WriteToLog(Fail("failed to read UDP on ", LocalAddr()).Base(datagrams.error()).AtWarning());
        co_return fresh_.Close();
      }
      for (buf::Buffer& datagram : *datagrams) {
        const std::shared_ptr<Flow> flow = FlowOf(*std::exchange(datagram.UDP, std::nullopt));
        (void)co_await flow->incoming.Writer->WriteMultiBuffer(std::move(datagram));
      }
    }
  }

  std::shared_ptr<Flow> FlowOf(const net::Destination& source) {
    std::shared_ptr<Flow>& flow = flows_[source];
    if (flow && !flow->closed) return flow;
    const auto opened = flow = std::make_shared<Flow>();
    fresh_.TrySend(std::make_unique<FlowConnection>(socket_, source, opened));
    (void)cleaner_.Start();
    return opened;
  }

  Result<> Clean() {
    if (flows_.empty()) return Fail("no more connections. stopping...");
    std::erase_if(flows_, [now = Now()](const auto& entry) {
      Flow& flow = *entry.second;
      if (now - flow.last_activity > kIdleTimeout) flow.Close();
      return flow.closed;
    });
    return {};
  }

  std::shared_ptr<net::UdpSocket> socket_;
  std::unordered_map<net::Destination, std::shared_ptr<Flow>> flows_;
  Channel<net::ConnectionPtr> fresh_{SIZE_MAX};
  task::Periodic cleaner_{kCleaningInterval, [this] { return Clean(); }};
  TaskGroup receiving_;
};

}  // namespace

Result<ListenerPtr> ListenUDP(const net::Destination& local, const MemoryStreamConfig& stream) {
  auto socket = TRY(net::ListenUdp(local, SocketOptions(stream.SocketSettings.get(), SocketRole::Listening)));
  return std::make_unique<Hub>(std::move(socket));
}

}  // namespace duvu::transport::internet::udp
