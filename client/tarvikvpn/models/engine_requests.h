// The bodies that the app posts to the engine. The defaults are the values that the app always sends.
#pragma once

#include "client/ostrel_api/model/groups.h"
#include "client/ostrel_api/model/service_settings.h"

namespace tarvikvpn {

// One base address of a remote API.
struct ApiUrls {
  QString url;
  LENIENT_MODEL(ApiUrls, url);

  static QList<ApiUrls> listOf(const QStringList& addresses);
};
using RouteApis = ApiUrls;

// Forwarded to the router API, which expects a text for the product and a lower-case `deviceid`.
struct RouterHttpPostData {
  QString productId = "20002";
  QString platform;
  QString channel;
  qint64 appVer = 0;
  QString lang;
  QString deviceid;
  QString authorization;
  QString groupParam;
  qint64 fetchCount = 4;
  LENIENT_MODEL(RouterHttpPostData, productId, platform, channel, appVer, lang, deviceid, authorization,
                groupParam, fetchCount);
};

struct NetworkStatusDetect {
  qint64 interval = 3;
  QString checkUrls;  // Joined by ",".
  LENIENT_MODEL(NetworkStatusDetect, interval, checkUrls);
};

struct ProxyServiceStartOptions {
  std::optional<bool> useSystemDialer;
  std::optional<bool> logOutput;
  QString logFilePath;
  qint64 logFileMaxLines = 300;
  NetworkStatusDetect networkStatusDetect;
  LENIENT_MODEL(ProxyServiceStartOptions, useSystemDialer, logOutput, logFilePath, logFileMaxLines,
                networkStatusDetect);
};

struct WindowsConnectModel {
  QString startId;
  QString assetDir;
  qint64 routerApiTimeout = 6;
  qint64 routerApiMaxRetryCount = 4;
  qint64 serverNodeMeasureTimeout = 6;
  qint64 serverNodeMaxRetryCount = 4;
  QString storeFileDir;
  QList<RouteApis> routerApiUrls;
  RouterHttpPostData routerHttpPostData;
  QStringList directIps;
  QStringList directDomains;
  QString listenAddress = "127.0.0.1";
  std::optional<QString> logLevel;
  qint64 socksPort = 0;
  ProxyServiceStartOptions proxyServiceStartOptions;
  QString scriptSource;
  LENIENT_MODEL(WindowsConnectModel, startId, assetDir, routerApiTimeout, routerApiMaxRetryCount,
                serverNodeMeasureTimeout, serverNodeMaxRetryCount, storeFileDir, routerApiUrls,
                routerHttpPostData, directIps, directDomains, listenAddress, logLevel, socksPort,
                proxyServiceStartOptions, scriptSource);
};

struct TunConfig {
  QString tunName = "OstrelXTun";
  QString tunIp = "10.0.86.10";
  QString tunGateway = "10.0.86.1";
  QString tunDns = "1.1.1.1";
  qint64 socksPort = 0;
  QString logLevel = "error";
  LENIENT_MODEL(TunConfig, tunName, tunIp, tunGateway, tunDns, socksPort, logLevel);
};

struct ProxyGroupConfig {
  QList<ApiUrls> apiUrls;
  QList<api::Group> serverGroups;
  qint64 pingRoutines = 6;
  qint64 pingRefreshInterval = 120;
  qint64 pingValuesMaxLength = 20;
  QString loadApiPath;
  qint64 loadRefreshInterval = 0;
  QString storeFileDir;
  LENIENT_MODEL(ProxyGroupConfig, apiUrls, serverGroups, pingRoutines, pingRefreshInterval,
                pingValuesMaxLength, loadApiPath, loadRefreshInterval, storeFileDir);
};

struct LoggerServiceConfig {
  QString machineId;
  QList<ApiUrls> apiUrls;
  QString storeFileDir;
  LENIENT_MODEL(LoggerServiceConfig, machineId, apiUrls, storeFileDir);
};

struct GeoConfig {
  QStringList assetFilePaths;
  QString storeFileDir;
  qint64 downloadMaxRetry = 5;
  qint64 downloadRetryInterval = 120;
  QList<api::RemoteFile> downloadGeoFiles;
  LENIENT_MODEL(GeoConfig, assetFilePaths, storeFileDir, downloadMaxRetry, downloadRetryInterval,
                downloadGeoFiles);
};

}  // namespace tarvikvpn
