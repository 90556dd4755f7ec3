// What the app asks of a connect attempt, and what it is told about the outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "ostrel_sdk/models/api_url.h"
#include "ostrel_sdk/proxy/models/server_group.h"

namespace ostrel {

struct ProxyServiceNetworkStatusDetectConfig {
  int64_t interval = 0;   // seconds
  std::string checkUrls;  // separated by commas
  std::string checkProxyUrl;

  OSTREL_RECORD(ProxyServiceNetworkStatusDetectConfig, (), interval, checkUrls, checkProxyUrl)
};

struct ProxyServiceStartOptions {
  bool logOutput = false;  // core log lines go to the support set instead of standard error
  std::string logFilePath;
  bool logFileAppendMode = false;
  int64_t logFileMaxLines = 0;
  bool useSystemDialer = false;
  std::optional<ProxyServiceNetworkStatusDetectConfig> networkStatusDetect;
  std::string coreConfig;

  OSTREL_RECORD(ProxyServiceStartOptions, (), logOutput, logFilePath, logFileAppendMode, logFileMaxLines,
                useSystemDialer, networkStatusDetect, coreConfig)
};

struct ProxyConnectorStartOptions {
  std::vector<ApiUrl> routerApiUrls;
  boost::json::object routerHttpPostData;
  int64_t routerApiTimeout = 0;  // seconds
  int64_t routerApiMaxRetryCount = 0;
  std::vector<std::string> directIps;
  std::vector<std::string> directDomains;
  std::vector<std::string> proxyIps;
  std::vector<std::string> proxyDomains;
  int64_t socksPort = 0;
  int64_t httpPort = 0;  // 0 removes that inbound
  int64_t apiPort = 0;   // likewise
  std::string listenAddress;
  std::string sendThrough;
  std::string logLevel;
  ProxyServiceStartOptions proxyServiceStartOptions;
  std::string storeFileDir;
  std::optional<ProxyServerNode> serverNode;  // tried alone, without asking the router
  int64_t serverNodeMeasureTimeout = 0;       // seconds
  int64_t serverNodeMaxRetryCount = 0;
  bool ignoreGeoExtFileRules = false;
  std::string scriptSource;

  OSTREL_RECORD(ProxyConnectorStartOptions, (), routerApiUrls, routerHttpPostData, routerApiTimeout,
                routerApiMaxRetryCount, directIps, directDomains, proxyIps, proxyDomains, socksPort, httpPort,
                apiPort, listenAddress, sendThrough, logLevel, proxyServiceStartOptions, storeFileDir,
                serverNode, serverNodeMeasureTimeout, serverNodeMaxRetryCount, ignoreGeoExtFileRules,
                scriptSource)
};

// In the three results, every "timeout" is the time that something took, in milliseconds.

struct ProxyConnectorRouterResult {
  std::string url;
  int64_t httpTimeout = 0;
  int64_t httpStatusCode = 0;
  std::string serverErrorCode;
  std::string serverErrorMessage;
  int64_t nodeFetchCount = 0;
  int64_t nodeGotCount = 0;
  std::string errorCode;
  std::string errorMessage;
  bool success = false;

  OSTREL_RECORD(ProxyConnectorRouterResult, (), url, httpTimeout, httpStatusCode, serverErrorCode,
                serverErrorMessage, nodeFetchCount, nodeGotCount, errorCode, errorMessage, success)
};

struct ProxyConnectorNodeResult {
  std::string id;
  std::string serverAddress;
  std::string pingUrl;
  std::string measureUrl;
  int64_t pingTimeout = 0;
  int64_t measureTimeout = 0;
  std::string errorCode;
  std::string errorMessage;
  bool success = false;
  std::string config;

  OSTREL_RECORD(ProxyConnectorNodeResult, (), id, serverAddress, pingUrl, measureUrl, pingTimeout,
                measureTimeout, errorCode, errorMessage, success, config)
};

struct ProxyConnectorResult {
  std::string startId;
  int64_t timeout = 0;
  std::vector<ProxyConnectorRouterResult> routers;
  std::vector<ProxyConnectorNodeResult> nodes;
  std::string errorCode;
  std::string errorMessage;
  bool success = false;

  OSTREL_RECORD(ProxyConnectorResult, (), startId, timeout, routers, nodes, errorCode, errorMessage, success)
};

}  // namespace ostrel
