#include "duvu/app/proxyman/inbound/dynamic.h"

#include "duvu/common/dice/dice.h"

namespace duvu::app::proxyman::inbound {
namespace {

// Other programs may hold some of the ports, but a fault of the settings would fail on every one.
constexpr int kMostFailures = 64;

}  // namespace

Result<> DynamicInboundHandler::Refresh() {
  retiring_.clear();
  std::vector<net::Port> candidates = ports_;
  for (const auto& worker : current_) std::erase(candidates, worker->Port());

  std::vector<std::unique_ptr<Worker>> fresh;
  Error failure = Fail("no port to listen on");
  for (int failures = 0; fresh.size() < concurrency_ && !candidates.empty() && failures < kMostFailures;) {
    std::swap(candidates[dice::Roll(candidates.size())], candidates.back());
    if (auto worker = Worker::Open(*receiver_, candidates.back())) {
      fresh.push_back(std::move(*worker));
    } else {
      failure = worker.error();
      ++failures;
    }
    candidates.pop_back();
  }

  last_refresh_ = Now();
  // With no other port to be had, the present ones serve for another interval.
  if (!fresh.empty()) retiring_ = std::exchange(current_, std::move(fresh));
  return current_.empty() ? failure : Result<>();
}

Result<> DynamicInboundHandler::Close() {
  refreshing_.Close();
  retiring_.clear();
  current_.clear();
  receiver_->Close();
  return {};
}

features::inbound::InboundProxy DynamicInboundHandler::GetRandomInboundProxy() {
  if (current_.empty()) return {};
  const auto left = refresh_ - std::chrono::floor<std::chrono::minutes>(Now() - last_refresh_);
  return {receiver_->Proxy(), current_[dice::Roll(current_.size())]->Port(), static_cast<int>(left.count())};
}

}  // namespace duvu::app::proxyman::inbound
