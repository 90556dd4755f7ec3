// The engine's services, one of each for the life of the process. All begin idle.
#pragma once

#include "ostrel_sdk/geo/geo_file_downloader.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/tun2socks.h"
#include "ostrel_sdk/proxy/proxy_connector.h"
#include "ostrel_sdk/proxy/proxy_group_stat_monitor.h"
#include "ostrel_sdk/proxy/proxy_service.h"
#include "ostrel_sdk/utils/logger_service.h"

namespace ostrel {

struct Services {
  ProxyService proxy{"ProxyService"};
  ProxyConnector connector{"ProxyConnector", proxy};
  ProxyGroupStatMonitor monitor{"ProxyGroupStatMonitor"};
  GeoFileDownloader downloader{"GeoFileDownloader"};
  LoggerService logger{"LoggerService"};
  Tun2Socks tun{"Tun2Socks"};
};

}  // namespace ostrel
