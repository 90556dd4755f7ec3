#include "duvu/app/proxyman/outbound/manager.h"

#include "duvu/app/proxyman/config.pb.h"
#include "duvu/app/proxyman/handler_set.h"
#include "duvu/app/proxyman/outbound/handler.h"
#include "duvu/core/config.pb.h"

namespace duvu::app::proxyman::outbound {
namespace {

class Manager final : public features::outbound::Manager {
 public:
  using HandlerPtr = std::shared_ptr<features::outbound::Handler>;

  Result<> Start() override { return handlers_.Start(); }
  Result<> Close() override { return handlers_.Close(); }

  Result<> AddHandler(HandlerPtr handler) override {
    if (handlers_.Find(handler->Tag())) return Fail("existing tag found: ", handler->Tag());
    TRY(handlers_.Add(handler));
    if (!default_) default_ = std::move(handler);
    return {};
  }

  HandlerPtr GetHandler(const std::string& tag) const override { return handlers_.Find(tag); }
  HandlerPtr GetDefaultHandler() const override { return default_; }

  // The connections that the handler carries keep it until they end.
  Result<> RemoveHandler(const std::string& tag) override {
    if (tag.empty()) return ErrNotEnoughInfo;
    if (handlers_.Remove(tag) == default_) default_ = nullptr;
    return {};
  }

  std::vector<std::string> Select(const std::vector<std::string>& prefixes) const override {
    std::vector<std::string> tags;
    for (const HandlerPtr& handler : handlers_.All()) {
      const std::string& tag = handler->Tag();
      const auto begins = [&](const std::string& prefix) { return tag.starts_with(prefix); };
      if (!tag.empty() && std::ranges::any_of(prefixes, begins)) tags.push_back(tag);
    }
    return tags;
  }

 private:
  HandlerSet<features::outbound::Handler> handlers_;
  HandlerPtr default_;
};

std::shared_ptr<Manager> NewManager(const Context& ctx, const OutboundConfig&) {
  // The instance has warned on reading them; this is for their taking effect on the handlers to come.
  if (core::MustFromContext(ctx).GlobalTransport()) {
    features::PrintDeprecatedFeatureWarning("global transport settings");
  }
  return std::make_shared<Manager>();
}

}  // namespace

void Register() {
  RegisterConfig<OutboundConfig>(NewManager);
  RegisterConfig<core::OutboundHandlerConfig>(Handler::New);
}

}  // namespace duvu::app::proxyman::outbound
