#include "duvu/app/proxyman/inbound/always.h"

#include "duvu/common/dice/dice.h"

namespace duvu::app::proxyman::inbound {
namespace {

constexpr int kForeverInMinutes = 9999;

}  // namespace

Result<> AlwaysOnInboundHandler::Start() {
  std::vector<std::unique_ptr<Worker>> workers;
  for (const net::Port port : ports_) workers.push_back(TRY(Worker::Open(*receiver_, port)));
  workers_ = std::move(workers);
  return {};
}

Result<> AlwaysOnInboundHandler::Close() {
  workers_.clear();
  receiver_->Close();
  return {};
}

features::inbound::InboundProxy AlwaysOnInboundHandler::GetRandomInboundProxy() {
  if (ports_.empty()) return {};
  const size_t index = dice::Roll(ports_.size());
  return {receiver_->Proxy(), workers_.empty() ? ports_[index] : workers_[index]->Port(), kForeverInMinutes};
}

}  // namespace duvu::app::proxyman::inbound
