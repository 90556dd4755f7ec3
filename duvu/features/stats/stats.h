// Named traffic counters, and named channels that pass events to their subscribers.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "duvu/common/async/channel.h"
#include "duvu/common/counter/counter.h"
#include "duvu/features/feature.h"

namespace duvu::features::stats {

using Subscriber = std::shared_ptr<duvu::Channel<std::any>>;

class Channel : public Runnable {
 public:
  // Never waits: a subscriber whose queue is full misses the message.
  virtual void Publish(const std::any& message) = 0;
  virtual Result<Subscriber> Subscribe() = 0;
  virtual Result<> Unsubscribe(const Subscriber& subscriber) = 0;
  virtual std::vector<Subscriber> Subscribers() const = 0;
};

// The first subscriber starts the channel, and the last one closes it.
Result<Subscriber> SubscribeRunnableChannel(Channel& channel);
Result<> UnsubscribeClosableChannel(Channel& channel, const Subscriber& subscriber);

// The getters give none for an unknown name.
class Manager : public Feature {
 public:
  virtual Result<std::shared_ptr<Counter>> RegisterCounter(const std::string& name) = 0;
  virtual std::shared_ptr<Counter> GetCounter(const std::string& name) const = 0;
  virtual void UnregisterCounter(const std::string& name) = 0;

  virtual Result<std::shared_ptr<Channel>> RegisterChannel(const std::string& name) = 0;
  virtual std::shared_ptr<Channel> GetChannel(const std::string& name) const = 0;
  virtual Result<> UnregisterChannel(const std::string& name) = 0;
};

Result<std::shared_ptr<Counter>> GetOrRegisterCounter(Manager& manager, const std::string& name);

// Serves a configuration without statistics.
class NoopManager final : public Manager {
 public:
  Result<std::shared_ptr<Counter>> RegisterCounter(const std::string&) override {
    return Fail("not implemented");
  }
  std::shared_ptr<Counter> GetCounter(const std::string&) const override { return nullptr; }
  void UnregisterCounter(const std::string&) override {}

  Result<std::shared_ptr<Channel>> RegisterChannel(const std::string&) override {
    return Fail("not implemented");
  }
  std::shared_ptr<Channel> GetChannel(const std::string&) const override { return nullptr; }
  Result<> UnregisterChannel(const std::string&) override { return {}; }
};

}  // namespace duvu::features::stats
