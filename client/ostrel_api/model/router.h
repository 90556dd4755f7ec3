// The records of the service's router and group-load APIs. The engine makes these queries, not the app.
#pragma once

#include "client/ostrel_api/model/requests.h"

namespace tarvikvpn::api {

struct GetNodesRequest : RequestHead {
  QString authorization;
  QString groupParam;
  qint64 fetchCount = 0;
  REQUEST_MODEL(GetNodesRequest, authorization, groupParam, fetchCount);
};

struct RouterAppConfig {
  QStringList directIps;
  QStringList directDomains;
  QStringList proxyIps;
  QStringList proxyDomains;
  STRICT_MODEL(RouterAppConfig, directIps, directDomains, proxyIps, proxyDomains);
};

struct Node {
  QString id;
  QString serverAddress;
  QString pingUrl;
  QString measureUrl;
  QString config;
  std::optional<qint64> pingOffset;
  STRICT_MODEL(Node, id, serverAddress, pingUrl, measureUrl, config, pingOffset);
};

struct GetNodesResponse {
  RouterAppConfig appConfig;
  QList<Node> nodes;
  STRICT_MODEL(GetNodesResponse, appConfig, nodes);
};

struct GroupCongestion {
  QString id;
  QString congestion;
  STRICT_MODEL(GroupCongestion, id, congestion);
};

struct GroupCongestionResponse {
  QList<GroupCongestion> groups;
  STRICT_MODEL(GroupCongestionResponse, groups);
};

}  // namespace tarvikvpn::api
