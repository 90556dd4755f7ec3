#include "duvu/app/reverse/reverse.h"

#include <atomic>
#include <mutex>

#include "duvu/common/async/task_group.h"
#include "duvu/common/async/wait.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/dice/dice.h"
#include "duvu/common/mux/client.h"
#include "duvu/common/mux/server.h"
#include "duvu/common/serial/parse.h"
#include "duvu/core/instance.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/features/routing/dispatcher.h"
#include "duvu/transport/pipe/pipe.h"

namespace duvu::app::reverse {

void FillInRandom(Control& control) {
  const Bytes random = crypto::RandomBytes(dice::Roll<size_t>(64));
  control.set_random(std::string(random.begin(), random.end()));
}

bool IsDomain(const net::Destination& destination, std::string_view domain) {
  return destination.Address.IsDomain() && destination.Address.Domain() == domain;
}

namespace {

constexpr Duration kMonitorInterval = 2s;
constexpr Duration kHeartbeatInterval = 2s;
constexpr Duration kCleanupInterval = 30s;
// A bridge adds a tunnel when its tunnels carry more than this many sessions each, on average.
constexpr uint32_t kSessionsPerTunnel = 16;
// After this many sessions the portal has the bridge replace the tunnel.
constexpr uint32_t kTunnelLifetime = 256;
constexpr int32_t kControlPipeLimit = 16384;

}  // namespace

int ReadControls(const buf::MultiBuffer& batch, int state) {
  for (const buf::Buffer& buffer : batch) {
    Control control;
    if (!serial::ParseQuietly(control, AsText(buffer.Bytes()))) {
      LogInfo("failed to parse proto message");
      break;
    }
    state = control.state();
  }
  return state;
}

bool NeedsTunnel(size_t tunnels, uint64_t sessions) {
  return tunnels == 0 || sessions / tunnels > kSessionsPerTunnel;
}

std::optional<size_t> PickTunnel(std::span<const TunnelLoad> tunnels) {
  // A tunnel with this many open sessions is never picked.
  uint32_t least = 9999;
  std::optional<size_t> picked;
  const auto pass = [&](auto eligible) {
    for (size_t i = 0; i < tunnels.size(); ++i) {
      if (eligible(tunnels[i]) && tunnels[i].sessions < least) {
        least = tunnels[i].sessions;
        picked = i;
      }
    }
  };
  pass([](const TunnelLoad& tunnel) { return !tunnel.draining && !tunnel.closed; });
  if (!picked) pass([](const TunnelLoad& tunnel) { return !tunnel.full; });
  return picked;
}

namespace {

transport::Link ReaderAndWriter(const transport::Link& read_from, const transport::Link& write_to) {
  return {.Reader = read_from.Reader, .Writer = write_to.Writer};
}

Context WithInboundTag(Context ctx, const std::string& tag) {
  ctx.Inbound = std::make_shared<session::Inbound>(ctx.Inbound ? *ctx.Inbound : session::Inbound{});
  ctx.Inbound->Tag = tag;
  return ctx;
}

// One tunnel, seen from the bridge: the portal opens sessions in it, and each is dispatched here as a
// connection of the bridge's own.
class BridgeWorker final : public features::routing::Dispatcher {
 public:
  static Result<std::unique_ptr<BridgeWorker>> New(const Context& base, const std::string& domain,
                                                   const std::string& tag,
                                                   features::routing::Dispatcher& dispatcher) {
    Context ctx = WithInboundTag(base, tag);
    const transport::Link link = TRY(dispatcher.Dispatch(
        ctx, {.Address = net::DomainAddress(domain), .Port = 0, .Network = net::Network::TCP}));
    auto worker = std::unique_ptr<BridgeWorker>(new BridgeWorker(tag, dispatcher));
    worker->server_.emplace(base, *worker, link);
    return worker;
  }

  Result<transport::Link> Dispatch(Context ctx, const net::Destination& destination) override {
    if (IsDomain(destination, kControlDomain)) {
      const transport::Link uplink = transport::pipe::New({.SizeLimit = kControlPipeLimit});
      const transport::Link downlink = transport::pipe::New({.SizeLimit = kControlPipeLimit});
      HandleInternalConn(ReaderAndWriter(downlink, uplink));
      return ReaderAndWriter(uplink, downlink);
    }
    return dispatcher_.Dispatch(WithInboundTag(std::move(ctx), tag_), destination);
  }

  Result<> DispatchLink(Context ctx, const net::Destination& destination, transport::Link link) override {
    if (IsDomain(destination, kControlDomain)) {
      HandleInternalConn(std::move(link));
      return {};
    }
    return dispatcher_.DispatchLink(WithInboundTag(std::move(ctx), tag_), destination, std::move(link));
  }

  bool IsActive() const { return state_.load() == Control::ACTIVE && !server_->Closed(); }
  uint32_t Connections() const { return server_->ActiveConnections(); }
  // The tunnel has ended.
  bool Closed() const { return server_->Closed(); }
  void Shutdown() { server_->Close(); }

 private:
  BridgeWorker(std::string tag, features::routing::Dispatcher& dispatcher)
      : tag_(std::move(tag)), dispatcher_(dispatcher) {}

  void HandleInternalConn(transport::Link link) {
    tasks_.Spawn([this, link = std::move(link)]() -> Task<> {
      while (true) {
        Result<buf::MultiBuffer> batch = co_await link.Reader->ReadMultiBuffer();
        if (!batch) co_return;
        state_.store(ReadControls(*batch, state_.load()));
      }
    });
  }

  const std::string tag_;
  features::routing::Dispatcher& dispatcher_;
  // Any state but ACTIVE retires the tunnel.
  std::atomic<int> state_ = Control::ACTIVE;
  TaskGroup tasks_;
  std::optional<mux::ServerWorker> server_;
};

class Bridge {
 public:
  static Result<std::unique_ptr<Bridge>> New(const BridgeConfig& config) {
    if (config.tag().empty()) return Fail("bridge tag is empty");
    if (config.domain().empty()) return Fail("bridge domain is empty");
    return std::make_unique<Bridge>(config.tag(), config.domain());
  }

  Bridge(std::string tag, std::string domain) : tag_(std::move(tag)), domain_(std::move(domain)) {}

  Result<> Start(const Context& ctx, features::routing::Dispatcher& dispatcher) {
    ctx_ = ctx;
    dispatcher_ = &dispatcher;
    return monitor_.Start();
  }

  void Close() {
    monitor_.Close();
    const std::lock_guard lock(access_);
    for (const auto& worker : workers_) worker->Shutdown();
    for (const auto& worker : retired_) worker->Shutdown();
  }

 private:
  Result<> Monitor() {
    const std::lock_guard lock(access_);
    // A retired tunnel goes on carrying its sessions, so it is kept alive, only no longer counted. The portal
    // may still open sessions in it while it drains, so it is kept until the tunnel itself ends, not only
    // until it is idle.
    std::erase_if(workers_, [this](std::unique_ptr<BridgeWorker>& worker) {
      if (worker->IsActive()) return false;
      retired_.push_back(std::move(worker));
      return true;
    });
    std::erase_if(retired_, [](const std::unique_ptr<BridgeWorker>& worker) { return worker->Closed(); });
    uint64_t sessions = 0;
    for (const auto& worker : workers_) sessions += worker->Connections();
    if (NeedsTunnel(workers_.size(), sessions)) {
      Result<std::unique_ptr<BridgeWorker>> worker = BridgeWorker::New(ctx_, domain_, tag_, *dispatcher_);
      if (!worker) {
        WriteToLog(Fail("failed to create bridge worker").Base(worker.error()).AtWarning());
      } else {
        workers_.push_back(std::move(*worker));
      }
    }
    return {};
  }

  const std::string tag_;
  const std::string domain_;
  Context ctx_;
  features::routing::Dispatcher* dispatcher_ = nullptr;
  std::mutex access_;
  std::vector<std::unique_ptr<BridgeWorker>> workers_;
  std::vector<std::unique_ptr<BridgeWorker>> retired_;
  task::Periodic monitor_{kMonitorInterval, [this] { return Monitor(); }};
};

// One tunnel, seen from the portal, with the control session that tells the bridge how it stands.
class PortalWorker {
 public:
  explicit PortalWorker(transport::Link tunnel) : client_(std::move(tunnel), {}) {}

  Result<> Open(const Context& base) {
    const transport::Link uplink = transport::pipe::New({.SizeLimit = kControlPipeLimit});
    const transport::Link downlink = transport::pipe::New({.SizeLimit = kControlPipeLimit});
    Context ctx = base;
    ctx.Outbound = std::make_shared<session::Outbound>();
    ctx.Outbound->Target = {
        .Address = net::DomainAddress(kControlDomain), .Port = 0, .Network = net::Network::UDP};
    if (!client_.Dispatch(ctx, ReaderAndWriter(uplink, downlink))) {
      return Fail("unable to dispatch control connection");
    }
    writer_ = uplink.Writer;
    reader_ = downlink.Reader;
    tasks_.Spawn(HeartbeatForever());
    return {};
  }

  mux::ClientWorker& Client() { return client_; }
  bool Draining() const { return draining_.load(); }

 private:
  Task<> HeartbeatForever() {
    while (true) {
      if (const Result<> beat = co_await Heartbeat(); !beat) {
        LogDebug("reverse heartbeat ends: ", beat.error().String());
        co_return;
      }
      if (!co_await Sleep(kHeartbeatInterval)) co_return;
    }
  }

  Task<Result<>> Heartbeat() {
    if (client_.Closed()) co_return Fail("client worker stopped");
    if (draining_.load() || !writer_) co_return Fail("already disposed");
    Control control;
    control.set_state(Control::ACTIVE);
    FillInRandom(control);
    const bool retire = client_.TotalConnections() > kTunnelLifetime;
    if (retire) {
      draining_.store(true);
      control.set_state(Control::DRAIN);
    }
    const std::string bytes = control.SerializeAsString();
    Result<> written;
    if (!bytes.empty()) written = co_await writer_->Write(AsBytes(bytes));
    if (retire) {
      writer_->Close();
      reader_->Interrupt();
      writer_.reset();
    }
    co_return written;
  }

  mux::ClientWorker client_;
  std::shared_ptr<buf::Writer> writer_;
  std::shared_ptr<buf::Reader> reader_;
  std::atomic<bool> draining_ = false;
  TaskGroup tasks_;
};

class StaticMuxPicker final : public mux::WorkerPicker {
 public:
  StaticMuxPicker() { (void)cleanup_.Start(); }

  Result<mux::ClientWorker*> PickAvailable() override {
    const std::lock_guard lock(access_);
    if (workers_.empty()) return Fail("empty worker list");
    std::vector<TunnelLoad> tunnels;
    tunnels.reserve(workers_.size());
    for (const auto& worker : workers_) {
      const mux::ClientWorker& client = worker->Client();
      tunnels.push_back({.sessions = client.ActiveConnections(),
                         .draining = worker->Draining(),
                         .closed = client.Closed(),
                         .full = client.IsFull()});
    }
    const std::optional<size_t> picked = PickTunnel(tunnels);
    if (!picked) return Fail("no mux client worker available");
    return &workers_[*picked]->Client();
  }

  void AddWorker(std::unique_ptr<PortalWorker> worker) {
    const std::lock_guard lock(access_);
    workers_.push_back(std::move(worker));
  }

 private:
  Result<> Cleanup() {
    const std::lock_guard lock(access_);
    std::erase_if(workers_,
                  [](const std::unique_ptr<PortalWorker>& worker) { return worker->Client().Closed(); });
    return {};
  }

  std::mutex access_;
  std::vector<std::unique_ptr<PortalWorker>> workers_;
  task::Periodic cleanup_{kCleanupInterval, [this] { return Cleanup(); }};
};

class Portal {
 public:
  static Result<std::unique_ptr<Portal>> New(const PortalConfig& config) {
    if (config.tag().empty()) return Fail("portal tag is empty");
    if (config.domain().empty()) return Fail("portal domain is empty");
    return std::make_unique<Portal>(config.tag(), config.domain());
  }

  Portal(std::string tag, std::string domain) : tag_(std::move(tag)), domain_(std::move(domain)) {}

  const std::string& Tag() const { return tag_; }

  Result<> HandleConnection(const Context& ctx, const transport::Link& link) {
    if (!ctx.Outbound) return Fail("outbound metadata not found").AtError();
    if (IsDomain(ctx.Outbound->Target, domain_)) {
      auto worker = std::make_unique<PortalWorker>(link);
      Context control = ctx;
      control.Stop = {};
      TRY(Wrap(worker->Open(control), "failed to create portal worker"));
      picker_.AddWorker(std::move(worker));
      return {};
    }
    return mux::Dispatch(picker_, ctx, link);
  }

 private:
  const std::string tag_;
  const std::string domain_;
  StaticMuxPicker picker_;
};

class Outbound final : public features::outbound::Handler {
 public:
  explicit Outbound(Portal& portal) : portal_(portal) {}

  const std::string& Tag() const override { return portal_.Tag(); }

  Task<> Dispatch(Context ctx, transport::Link link) override {
    if (const Result<> handled = portal_.HandleConnection(ctx, link); !handled) {
      WriteToLog(Fail("failed to process reverse connection").Base(handled.error()), ctx);
      link.Writer->Interrupt();
    }
    co_return;
  }

 private:
  Portal& portal_;
};

class Reverse final : public features::Feature {
 public:
  static Result<std::shared_ptr<Reverse>> New(const Context& ctx, const Config& config) {
    auto reverse = std::make_shared<Reverse>();
    reverse->ctx_ = ctx;
    for (const BridgeConfig& bridge : config.bridge_config())
      reverse->bridges_.push_back(TRY(Bridge::New(bridge)));
    for (const PortalConfig& portal : config.portal_config())
      reverse->portals_.push_back(TRY(Portal::New(portal)));
    TRY(core::MustFromContext(ctx)
            .RequireFeatures<features::routing::Dispatcher, features::outbound::Manager>(
                [&self = *reverse](features::routing::Dispatcher& dispatcher,
                                   features::outbound::Manager& outbounds) -> Result<> {
                  self.dispatcher_ = &dispatcher;
                  self.outbounds_ = &outbounds;
                  return {};
                }));
    return reverse;
  }

  Result<> Start() override {
    for (const auto& bridge : bridges_) TRY(bridge->Start(ctx_, *dispatcher_));
    for (const auto& portal : portals_) TRY(outbounds_->AddHandler(std::make_shared<Outbound>(*portal)));
    return {};
  }

  Result<> Close() override {
    std::vector<Result<>> results;
    for (const auto& bridge : bridges_) bridge->Close();
    for (const auto& portal : portals_) results.push_back(outbounds_->RemoveHandler(portal->Tag()));
    return Combine(results);
  }

 private:
  Context ctx_;
  features::routing::Dispatcher* dispatcher_ = nullptr;
  features::outbound::Manager* outbounds_ = nullptr;
  std::vector<std::unique_ptr<Bridge>> bridges_;
  std::vector<std::unique_ptr<Portal>> portals_;
};

}  // namespace

void Register() { RegisterConfig<Config>(Reverse::New); }

}  // namespace duvu::app::reverse
