// One proxy core: the features that a configuration asks for, started and closed as a whole. A process may
// make any number of them; a closed one has no task, listener or connection left.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "duvu/common/async/task_group.h"
#include "duvu/common/net/conn/connection.h"
#include "duvu/common/session/session.h"
#include "duvu/features/feature.h"

namespace duvu::transport {
class Config;
}

namespace duvu::core {

class Config;
class InboundHandlerConfig;
class OutboundHandlerConfig;

inline constexpr std::string_view Version() { return "1.8.9"; }

class Instance {
 public:
  // The instance is not started yet. The creators of its records must have been registered.
  static Result<std::unique_ptr<Instance>> New(const Config& config);
  ~Instance();

  // An instance is started once. When a feature fails to start, the instance is closed.
  Result<> Start();
  Result<> Close();

  // The first feature that has the interface, or none. Once the handlers are being created, there always are
  // a DNS client, a router, a policy manager and a statistics manager.
  template <class Interface>
  Interface* GetFeature() const {
    for (const auto& feature : features_) {
      if (auto* found = dynamic_cast<Interface*>(feature.get())) return found;
    }
    return nullptr;
  }

  Result<> AddFeature(std::shared_ptr<features::Feature> feature);

  // Calls back with a reference to each feature: now, or during New as soon as the last of them is added.
  // That makes the order of the configuration's features irrelevant. The callback returns a Result<>.
  template <class... Interfaces, class Callback>
  Result<> RequireFeatures(Callback callback) {
    return Await([this, callback]() mutable -> std::optional<Result<>> {
      if (!(GetFeature<Interfaces>() && ...)) return std::nullopt;
      return callback(*GetFeature<Interfaces>()...);
    });
  }

  Result<std::shared_ptr<Object>> CreateObject(const google::protobuf::Message& settings);
  Result<> AddInboundHandler(const InboundHandlerConfig& config);
  Result<> AddOutboundHandler(const OutboundHandlerConfig& config);

  // Opens a connection through the dispatcher, as if an inbound had accepted it. The connection may outlive
  // the instance; it then fails.
  Result<net::ConnectionPtr> Dial(Context ctx, const net::Destination& destination);

  // What creators get: the instance and its cone flag, with no connection and no stop token.
  const Context& BaseContext() const { return context_; }

  // The owner of the tasks that serve connections and have no closer one. They end before any feature closes.
  TaskGroup& Tasks() { return tasks_; }

  // The deprecated defaults for the transports' settings, or none.
  const transport::Config* GlobalTransport() const { return global_transport_.get(); }

 private:
  // Gives nothing while a feature is missing.
  using Resolution = std::function<std::optional<Result<>>()>;
  enum class State { Creating, Created, Running, Closed };

  Instance();
  Result<> Init(const Config& config);
  template <class Interface, class Default>
  Result<> AddDefault();
  Result<> Await(Resolution resolution);

  State state_ = State::Creating;
  Context context_;
  std::unique_ptr<transport::Config> global_transport_;
  std::vector<std::shared_ptr<features::Feature>> features_;
  std::vector<Resolution> resolutions_;
  TaskGroup tasks_;
};

Instance& MustFromContext(const Context& ctx);

// For work that must outlive the request that began it.
inline Context ToBackgroundDetachedContext(const Context& ctx) { return MustFromContext(ctx).BaseContext(); }

}  // namespace duvu::core
