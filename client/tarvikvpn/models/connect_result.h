// The engine's report on one connect attempt.
#pragma once

#include "client/common/json.h"
#include "client/common/model.h"

namespace tarvikvpn {

// One request to a router API.
struct Routers {
  std::optional<QString> url;
  std::optional<double> httpTimeout;
  std::optional<double> httpStatusCode;
  std::optional<QString> serverErrorCode;
  std::optional<QString> serverErrorMessage;
  std::optional<double> nodeFetchCount;
  std::optional<double> nodeGotCount;
  std::optional<QString> errorCode;
  std::optional<QString> errorMessage;
  std::optional<bool> success;
  LENIENT_MODEL(Routers, url, httpTimeout, httpStatusCode, serverErrorCode, serverErrorMessage,
                nodeFetchCount, nodeGotCount, errorCode, errorMessage, success);
};

// One node tried.
struct Nodes {
  std::optional<QString> id;
  std::optional<QString> serverAddress;
  std::optional<QString> cdnType;
  std::optional<QString> pingUrl;
  std::optional<QString> measureUrl;
  std::optional<double> pingTimeout;
  std::optional<double> measureTimeout;
  std::optional<QString> errorCode;
  std::optional<QString> errorMessage;
  std::optional<bool> success;
  std::optional<QString> config;  // Holds the node's credentials.
  LENIENT_MODEL(Nodes, id, serverAddress, cdnType, pingUrl, measureUrl, pingTimeout, measureTimeout,
                errorCode, errorMessage, success, config);
};

struct ConnectResultModel {
  // A start id is the group's id, this separator, and the time of the start.
  static constexpr char kStartIdSeparator[] = "#@#";

  std::optional<QString> startId;
  std::optional<double> timeout;
  std::optional<QList<Routers>> routers;
  std::optional<QList<Nodes>> nodes;
  std::optional<QString> errorCode;
  std::optional<QString> errorMessage;
  std::optional<bool> success;
  LENIENT_MODEL(ConnectResultModel, startId, timeout, routers, nodes, errorCode, errorMessage, success);
  // The object as the engine sent it, with members that the fields above do not know; empty for a result
  // made here.
  json::object received;

  static std::optional<ConnectResultModel> fromJson(const json::value& value);
  // The form for logs and statistics: the object as received (else as written from the fields), without each
  // node's `config`.
  json::object toJson() const;

  QString groupId() const;
};

}  // namespace tarvikvpn
