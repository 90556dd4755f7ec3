#include "duvu/app/stats/manager.h"

#include "duvu/app/stats/config.pb.h"

namespace duvu::app::stats {
namespace {

using features::stats::Subscriber;

constexpr size_t kSubscriberQueue = 64;

class Channel final : public features::stats::Channel {
 public:
  void Publish(const std::any& message) override {
    for (const Subscriber& subscriber : subscribers_) subscriber->TrySend(message);
  }

  Result<Subscriber> Subscribe() override {
    return subscribers_.emplace_back(std::make_shared<duvu::Channel<std::any>>(kSubscriberQueue));
  }

  Result<> Unsubscribe(const Subscriber& subscriber) override {
    std::erase(subscribers_, subscriber);
    return {};
  }

  std::vector<Subscriber> Subscribers() const override { return subscribers_; }

  Result<> Close() override {
    for (const Subscriber& subscriber : std::exchange(subscribers_, {})) subscriber->Close();
    return {};
  }

 private:
  std::vector<Subscriber> subscribers_;
};

}  // namespace

Result<std::shared_ptr<Counter>> Manager::RegisterCounter(const std::string& name) {
  if (counters_.contains(name)) return Fail("counter ", name, " is registered already");
  return counters_[name] = std::make_shared<Counter>();
}

std::shared_ptr<Counter> Manager::GetCounter(const std::string& name) const {
  const auto found = counters_.find(name);
  return found == counters_.end() ? nullptr : found->second;
}

Result<Manager::ChannelPtr> Manager::RegisterChannel(const std::string& name) {
  if (channels_.contains(name)) return Fail("channel ", name, " is registered already");
  return channels_[name] = std::make_shared<Channel>();
}

Manager::ChannelPtr Manager::GetChannel(const std::string& name) const {
  const auto found = channels_.find(name);
  return found == channels_.end() ? nullptr : found->second;
}

Result<> Manager::UnregisterChannel(const std::string& name) {
  const auto removed = channels_.extract(name);
  return removed ? removed.mapped()->Close() : Result<>();
}

Result<> Manager::Close() {
  for (const auto& [name, channel] : std::exchange(channels_, {})) TRY(channel->Close());
  return {};
}

void Register() {
  RegisterConfig<Config>([](const Context&, const Config&) { return std::make_shared<Manager>(); });
}

}  // namespace duvu::app::stats
