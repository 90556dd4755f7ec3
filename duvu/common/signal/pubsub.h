// Messages by topic. A subscription lasts as long as its Subscriber, who misses what comes while 16 messages
// are unread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "duvu/common/async/channel.h"

namespace duvu::signal::pubsub {

template <class Message>
class Service;

template <class Message>
class Subscriber : public ListHook<Subscriber<Message>> {
 public:
  Task<Result<Message>> Wait() { return messages_.Receive(); }

 private:
  friend class Service<Message>;
  Channel<Message> messages_{16};
};

template <class Message>
class Service {
 public:
  std::unique_ptr<Subscriber<Message>> Subscribe(const std::string& topic) {
    if (Now() >= next_cleanup_) Cleanup();
    auto subscriber = std::make_unique<Subscriber<Message>>();
    topics_[topic].PushBack(*subscriber);
    return subscriber;
  }

  void Publish(const std::string& topic, const Message& message) {
    const auto found = topics_.find(topic);
    if (found == topics_.end()) return;
    found->second.ForEach([&](Subscriber<Message>& subscriber) { subscriber.messages_.TrySend(message); });
  }

 private:
  void Cleanup() {
    std::erase_if(topics_, [](const auto& topic) { return topic.second.Empty(); });
    next_cleanup_ = After(30s);
  }

  std::map<std::string, IntrusiveList<Subscriber<Message>>> topics_;
  TimePoint next_cleanup_;
};

}  // namespace duvu::signal::pubsub
