// The fields of diagnostic records: one account API attempt, and one connect result.
#pragma once

#include <QDateTime>

#include "client/common/json.h"
#include "client/ostrel_api/model/groups.h"

namespace tarvikvpn {

struct ApiStat {
  QString username;
  QString api;
  QString queryPath;
  qint64 timeout = 0;  // Whole seconds that the attempt took.
  json::object params;
  bool success = false;
  std::optional<QString> errorCode;
  std::optional<QString> errorMessage;
  LENIENT_MODEL(ApiStat, username, api, queryPath, timeout, params, success, errorCode, errorMessage);

  json::object toMap(const QDateTime& now) const;
};

struct SplitModel {
  std::optional<bool> enable;
  std::optional<QStringList> packages;
  std::optional<bool> available;
  LENIENT_MODEL(SplitModel, enable, packages, available);
};

struct ProxyConnectorStat {
  QString username;
  std::optional<json::object> connectResultModel;
  std::optional<api::Group> group;
  std::optional<SplitModel> splitModel;
  json::object fingerprint;
  QString ipCountryCode;
  std::optional<QString> geoData;
  std::optional<QString> scriptSource;
  LENIENT_MODEL(ProxyConnectorStat, username, connectResultModel, group, splitModel, fingerprint,
                ipCountryCode, geoData, scriptSource);

  json::object toMap(const QDateTime& now) const;
  static std::optional<ProxyConnectorStat> fromMap(json::object map);
};

}  // namespace tarvikvpn
