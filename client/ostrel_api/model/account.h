// The signed-in account, and the identifiers of its device.
#pragma once

#include "client/common/model.h"

namespace tarvikvpn::api {

// Only an explicit false restricts a feature.
struct UserPermissions {
  std::optional<bool> visible;
  std::optional<bool> available;
  STRICT_MODEL(UserPermissions, visible, available);
};

struct AppFunctions {
  std::optional<UserPermissions> split;
  std::optional<UserPermissions> invite;
  STRICT_MODEL(AppFunctions, split, invite);
};

struct UserConfig {
  QString authorization;
  std::optional<QString> accountId;
  std::optional<qint64> memberLevel;
  std::optional<QString> token;
  std::optional<QString> accountRole;
  std::optional<QString> username;
  std::optional<QString> registTime;
  std::optional<QString> ipCountryCode;
  std::optional<AppFunctions> appFunctions;
  STRICT_MODEL(UserConfig, authorization, accountId, memberLevel, token, accountRole, username, registTime,
               ipCountryCode, appFunctions);

  std::optional<UserPermissions> splitPermissions() const {
    return appFunctions ? appFunctions->split : std::nullopt;
  }
};

struct UserData {
  QString key;
  qint64 ver = 0;
  QString data;
  STRICT_MODEL(UserData, key, ver, data);
};

struct FingerprintDatas {
  std::optional<QString> keychain;
  std::optional<QString> googleID;
  std::optional<QString> gsfID;
  std::optional<QString> mediaID;
  std::optional<QString> androidID;
  STRICT_MODEL(FingerprintDatas, keychain, googleID, gsfID, mediaID, androidID);
};

}  // namespace tarvikvpn::api
