// What the app asks for when it wants the adapter.
#pragma once

#include <cstdint>
#include <string>

#include "ostrel_sdk/models/record.h"

namespace ostrel {

struct Tun2SocksStartOptions {
  std::string tunName;
  std::string tunIp;
  std::string tunDns;
  std::string tunGateway;
  int64_t socksPort = 0;
  std::string logLevel;

  OSTREL_RECORD(Tun2SocksStartOptions, (), tunName, tunIp, tunDns, tunGateway, socksPort, logLevel)
};

}  // namespace ostrel
