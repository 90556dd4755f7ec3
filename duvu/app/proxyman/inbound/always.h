// An inbound that listens on all its ports, or on its Unix socket, for as long as it runs.
#pragma once

#include "duvu/app/proxyman/inbound/worker.h"
#include "duvu/features/inbound/inbound.h"

namespace duvu::app::proxyman::inbound {

class AlwaysOnInboundHandler final : public features::inbound::Handler {
 public:
  AlwaysOnInboundHandler(std::unique_ptr<Receiver> receiver, std::vector<net::Port> ports)
      : receiver_(std::move(receiver)), ports_(std::move(ports)) {}

  Result<> Start() override;
  Result<> Close() override;
  const std::string& Tag() const override { return receiver_->Tag(); }
  features::inbound::InboundProxy GetRandomInboundProxy() override;

 private:
  std::unique_ptr<Receiver> receiver_;
  std::vector<net::Port> ports_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace duvu::app::proxyman::inbound
