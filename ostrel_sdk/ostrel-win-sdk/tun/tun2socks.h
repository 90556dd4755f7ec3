// The service that sends all of the machine's traffic into the core: it makes the adapter, starts the
// forwarder on it, and sets the routes. It is either stopped or running; a failed Start leaves nothing
// behind.
#pragma once

#include "duvu/common/async/mutex.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/forwarder.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/network_tools.h"

namespace ostrel {

class Tun2Socks {
 public:
  using DeviceOpener = std::function<Task<Result<std::unique_ptr<TunDevice>>>(std::string name)>;

  explicit Tun2Socks(std::string log_tag, NetworkTools& tools = SystemNetworkTools(),
                     DeviceOpener open_device = OpenTunDevice)
      : log_(std::move(log_tag)), tools_(tools), open_device_(std::move(open_device)) {}

  Task<Result<>> Start(Tun2SocksStartOptions options);
  // Waits for a Start that is under way.
  Task<> Stop();
  bool IsRunning() const { return is_running_; }

 private:
  using Probe = Task<Result<bool>> (NetworkTools::*)(const Tun2SocksStartOptions&);

  Task<Result<>> BringUp();
  Task<Result<bool>> Poll(Probe probe, Duration limit);
  Task<> StopImpl();

  const ServiceLog log_;
  NetworkTools& tools_;
  const DeviceOpener open_device_;
  Mutex mutex_;
  bool is_running_ = false;
  Tun2SocksStartOptions options_;
  std::unique_ptr<TunDevice> device_;
  std::unique_ptr<Forwarder> forwarder_;
};

}  // namespace ostrel
