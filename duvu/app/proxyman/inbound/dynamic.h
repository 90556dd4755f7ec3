// An inbound that listens on a few of its ports and draws others at intervals. A port stays open for one more
// interval after it was last announced, for the clients that have just been told of it.
#pragma once

#include "duvu/app/proxyman/inbound/worker.h"
#include "duvu/common/task/periodic.h"
#include "duvu/features/inbound/inbound.h"

namespace duvu::app::proxyman::inbound {

class DynamicInboundHandler final : public features::inbound::Handler {
 public:
  DynamicInboundHandler(std::unique_ptr<Receiver> receiver, std::vector<net::Port> ports, size_t concurrency,
                        std::chrono::minutes refresh)
      : receiver_(std::move(receiver)),
        ports_(std::move(ports)),
        concurrency_(concurrency),
        refresh_(refresh) {}

  Result<> Start() override { return refreshing_.Start(); }
  Result<> Close() override;
  const std::string& Tag() const override { return receiver_->Tag(); }
  features::inbound::InboundProxy GetRandomInboundProxy() override;

 private:
  Result<> Refresh();

  std::unique_ptr<Receiver> receiver_;
  const std::vector<net::Port> ports_;
  const size_t concurrency_;
  const std::chrono::minutes refresh_;
  TimePoint last_refresh_;
  std::vector<std::unique_ptr<Worker>> current_, retiring_;
  task::Periodic refreshing_{refresh_, [this] { return Refresh(); }};
};

}  // namespace duvu::app::proxyman::inbound
