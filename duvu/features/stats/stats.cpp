#include "duvu/features/stats/stats.h"

namespace duvu::features::stats {

Result<Subscriber> SubscribeRunnableChannel(Channel& channel) {
  if (channel.Subscribers().empty()) TRY(channel.Start());
  return channel.Subscribe();
}

Result<> UnsubscribeClosableChannel(Channel& channel, const Subscriber& subscriber) {
  TRY(channel.Unsubscribe(subscriber));
  return channel.Subscribers().empty() ? channel.Close() : Result<>();
}

Result<std::shared_ptr<Counter>> GetOrRegisterCounter(Manager& manager, const std::string& name) {
  if (auto counter = manager.GetCounter(name)) return counter;
  return manager.RegisterCounter(name);
}

}  // namespace duvu::features::stats
