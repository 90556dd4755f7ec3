#include "duvu/core/instance.h"

#include "duvu/common/net/cnc/connection.h"
#include "duvu/common/platform/platform.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/config.pb.h"
#include "duvu/features/dns/localdns/client.h"
#include "duvu/features/inbound/inbound.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/features/policy/policy.h"
#include "duvu/features/routing/dispatcher.h"
#include "duvu/features/routing/router.h"
#include "duvu/features/stats/stats.h"

namespace duvu::core {
namespace {

template <class Manager, class Handler>
Result<> AddHandler(Instance& instance, const google::protobuf::Message& config, std::string_view kind) {
  auto* manager = instance.GetFeature<Manager>();
  if (!manager) return Fail("no manager for an ", kind, " is registered");
  auto handler = std::dynamic_pointer_cast<Handler>(TRY(instance.CreateObject(config)));
  if (!handler) return Fail("not an ", kind);
  return manager->AddHandler(std::move(handler));
}

}  // namespace

Instance::Instance()
    : context_{.Instance = this, .Cone = platform::EnvFlag("duvu.cone.disabled").GetValue() != "true"} {}

Instance::~Instance() {
  if (const Result<> closed = Close(); !closed) WriteToLog(closed.error());
  // Later features may lean on earlier ones, and GetFeature must never meet one that is half destroyed.
  while (!features_.empty()) {
    const auto last = std::move(features_.back());
    features_.pop_back();
  }
}

Result<std::unique_ptr<Instance>> Instance::New(const Config& config) {
  std::unique_ptr<Instance> instance(new Instance);
  TRY(instance->Init(config));
  return instance;
}

template <class Interface, class Default>
Result<> Instance::AddDefault() {
  return GetFeature<Interface>() ? Result<>() : AddFeature(std::make_shared<Default>());
}

Result<> Instance::Init(const Config& config) {
  if (config.has_transport()) {
    features::PrintDeprecatedFeatureWarning("global transport settings");
    global_transport_ = std::make_unique<transport::Config>(config.transport());
  }
  for (const auto& typed : config.app()) {
    const auto settings = TRY(serial::GetInstance(typed));
    auto feature = std::dynamic_pointer_cast<features::Feature>(TRY(CreateObject(*settings)));
    if (feature) TRY(AddFeature(std::move(feature)));
  }
  TRY(AddDefault<features::dns::Client, features::dns::localdns::Client>());
  TRY(AddDefault<features::policy::Manager, features::policy::DefaultManager>());
  TRY(AddDefault<features::routing::Router, features::routing::DefaultRouter>());
  TRY(AddDefault<features::stats::Manager, features::stats::NoopManager>());
  if (!resolutions_.empty()) return Fail("not all dependency are resolved.");
  state_ = State::Created;

  for (const auto& inbound : config.inbound()) TRY(AddInboundHandler(inbound));
  for (const auto& outbound : config.outbound()) TRY(AddOutboundHandler(outbound));
  return {};
}

Result<> Instance::AddFeature(std::shared_ptr<features::Feature> feature) {
  features_.push_back(feature);
  if (state_ == State::Running) {
    if (const Result<> started = feature->Start(); !started) {
      WriteToLog(Fail("failed to start feature").Base(started.error()));
    }
    return {};
  }
  for (Resolution& resolution : std::exchange(resolutions_, {})) TRY(Await(std::move(resolution)));
  return {};
}

Result<> Instance::Await(Resolution resolution) {
  if (auto outcome = resolution()) return *outcome;
  // Later on, no feature will come.
  if (state_ == State::Creating) resolutions_.push_back(std::move(resolution));
  return {};
}

Result<std::shared_ptr<Object>> Instance::CreateObject(const google::protobuf::Message& settings) {
  return duvu::CreateObject(context_, settings);
}

Result<> Instance::AddInboundHandler(const InboundHandlerConfig& config) {
  return AddHandler<features::inbound::Manager, features::inbound::Handler>(*this, config, "InboundHandler");
}

Result<> Instance::AddOutboundHandler(const OutboundHandlerConfig& config) {
  return AddHandler<features::outbound::Manager, features::outbound::Handler>(*this, config,
                                                                              "OutboundHandler");
}

Result<> Instance::Start() {
  Require(state_ == State::Created, "an instance is started once");
  state_ = State::Running;
  // A copy, because a feature may add another, which AddFeature starts.
  for (const auto& feature : std::vector(features_)) {
    if (const Result<> started = feature->Start(); !started) {
      if (const Result<> closed = Close(); !closed) WriteToLog(closed.error());
      return started;
    }
  }
  LogWarning("Duvu ", Version(), " started");
  return {};
}

Result<> Instance::Close() {
  if (std::exchange(state_, State::Closed) == State::Closed) return {};
  tasks_.Abort();
  std::string failures;
  for (const auto& feature : features_) {
    if (const Result<> closed = feature->Close(); !closed) failures += closed.error().String();
  }
  // Closing a feature may have started more.
  while (!tasks_.Empty()) tasks_.Abort();
  if (!failures.empty()) return Fail("failed to close all features").Base(Fail(failures));
  return {};
}

Result<net::ConnectionPtr> Instance::Dial(Context ctx, const net::Destination& destination) {
  auto* dispatcher = GetFeature<features::routing::Dispatcher>();
  if (!dispatcher) return Fail("routing.Dispatcher is not registered in Duvu core");
  if (state_ == State::Closed) return Fail("the instance is closed");
  ctx.Instance = this;
  transport::Link link = TRY(dispatcher->Dispatch(std::move(ctx), destination));
  return cnc::NewConnection({.Output = std::move(link.Reader), .Input = std::move(link.Writer)});
}

Instance& MustFromContext(const Context& ctx) {
  Require(ctx.Instance, "X is not in context.");
  return *ctx.Instance;
}

}  // namespace duvu::core
