// The description of device and app that heads every account request and the statistics.
#pragma once

#include "client/common/json.h"
#include "client/common/model.h"

namespace tarvikvpn {

struct Fingerprint {
  qint64 productId = 10001;
  QString appName = "TarvikVPN";
  QString packageName;
  QString platform = "unknown";
  QString channel = "unknown";
  QString version;
  qint64 ver = 0;
  QString deviceId;  // Assigned by the service; empty until then.
  QString deviceModel = "unknown";
  QString deviceOs = "unknown";
  qint64 timezone = 0;  // Seconds east of UTC.
  QString lang = "en";

  json::object toMap() const;
  bool operator==(const Fingerprint&) const = default;
};

// Device identifiers. A desktop has none of them, but the service expects the set.
struct IdsModel {
  QString keychain;
  QString googleID;
  QString gsfID;
  QString mediaID;
  QString androidID;
  STRICT_MODEL(IdsModel, keychain, googleID, gsfID, mediaID, androidID);
};

}  // namespace tarvikvpn
