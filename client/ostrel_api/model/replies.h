// What the account operations find in the `data` of their envelope.
#pragma once

#include <expected>

#include "client/ostrel_api/model/account.h"
#include "client/ostrel_api/model/ads.h"
#include "client/ostrel_api/model/groups.h"
#include "client/ostrel_api/model/service_settings.h"

namespace tarvikvpn::api {

// The whole picture of an account, from which the app starts.
struct UserLoginResponse {
  std::optional<QString> fingerprint;
  std::optional<Upgrade> upgrade;
  std::optional<Announce> announce;
  std::optional<AdConfig> adConfig;
  UserConfig userConfig;
  std::optional<QList<UserData>> userData;
  AppConfig appConfig;
  Groups groups;
  std::optional<QString> deviceId;
  STRICT_MODEL(UserLoginResponse, fingerprint, upgrade, announce, adConfig, userConfig, userData, appConfig,
               groups, deviceId);

  QString toJson() const;
  static std::expected<UserLoginResponse, QString> fromJson(const QString& text);
};

// Its JSON text also reads as a UserLoginResponse.
struct UserDataResponse {
  std::optional<Upgrade> upgrade;
  std::optional<Announce> announce;
  std::optional<AdConfig> adConfig;
  UserConfig userConfig;
  QList<UserData> userData;
  AppConfig appConfig;
  Groups groups;
  std::optional<QString> deviceId;
  STRICT_MODEL(UserDataResponse, upgrade, announce, adConfig, userConfig, userData, appConfig, groups,
               deviceId);

  QString toJson() const;
};

struct UserRegistResponse {
  std::optional<QString> deviceId;
  STRICT_MODEL(UserRegistResponse, deviceId);
};

struct UpdateUserDataResponse {
  QString key;
  qint64 ver = 0;
  QString data;
  STRICT_MODEL(UpdateUserDataResponse, key, ver, data);
};

struct StatusResponse {
  STRICT_MODEL(StatusResponse);
};

struct SendVerifyCodeResponse {
  STRICT_MODEL(SendVerifyCodeResponse);
};

struct CheckVerifyCodeResponse {
  STRICT_MODEL(CheckVerifyCodeResponse);
};

struct ChangePasswordResponse {
  STRICT_MODEL(ChangePasswordResponse);
};

struct CheckResponse {
  STRICT_MODEL(CheckResponse);
};

}  // namespace tarvikvpn::api
