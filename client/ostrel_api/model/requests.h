// The bodies that the account operations post. A `password` is always the MD5 digest of one.
#pragma once

#include "client/ostrel_api/model/account.h"

namespace tarvikvpn::api {

// The fields with which every request begins.
struct RequestHead {
  qint64 productId = 0;
  QString platform;
  QString channel;
  qint64 appVer = 0;
  QString lang;
  QString deviceId;
  bool operator==(const RequestHead&) const = default;
};

#define REQUEST_MODEL(Name, ...) \
  STRICT_MODEL(Name, productId, platform, channel, appVer, lang, deviceId, __VA_ARGS__)

struct GuestLoginRequest : RequestHead {
  QString deviceModel;
  QString deviceOs;
  std::optional<FingerprintDatas> fingerprintRawDatas;
  std::optional<QString> deviceInfo;
  REQUEST_MODEL(GuestLoginRequest, deviceModel, deviceOs, fingerprintRawDatas, deviceInfo);
};

struct UserLoginRequest : RequestHead {
  QString deviceModel;
  QString deviceOs;
  QString username;
  QString password;
  std::optional<FingerprintDatas> fingerprintRawDatas;
  std::optional<QString> deviceInfo;
  REQUEST_MODEL(UserLoginRequest, deviceModel, deviceOs, username, password, fingerprintRawDatas, deviceInfo);
};

struct UserRegistRequest : RequestHead {
  QString deviceModel;
  QString deviceOs;
  QString username;
  QString password;
  QString verifyCode;
  std::optional<FingerprintDatas> fingerprintRawDatas;
  std::optional<QString> inviteCode;
  std::optional<QString> deviceInfo;
  REQUEST_MODEL(UserRegistRequest, deviceModel, deviceOs, username, password, verifyCode, fingerprintRawDatas,
                inviteCode, deviceInfo);
};

struct UserDataRequest : RequestHead {
  QString deviceModel;
  QString deviceOs;
  QString authorization;
  std::optional<FingerprintDatas> fingerprintRawDatas;
  REQUEST_MODEL(UserDataRequest, deviceModel, deviceOs, authorization, fingerprintRawDatas);
};

struct UserStatusRequest : RequestHead {
  QString authorization;
  std::optional<QString> fingerprint;
  REQUEST_MODEL(UserStatusRequest, authorization, fingerprint);
};

struct VerifyCodeSendRequest : RequestHead {
  QString type;
  QString target;
  std::optional<QString> fingerprint;
  REQUEST_MODEL(VerifyCodeSendRequest, type, target, fingerprint);
};

struct VerifyCodeCheckRequest : RequestHead {
  QString type;
  QString target;
  QString verifyCode;
  std::optional<QString> fingerprint;
  REQUEST_MODEL(VerifyCodeCheckRequest, type, target, verifyCode, fingerprint);
};

struct ChangePasswordRequest : RequestHead {
  QString username;
  QString password;
  QString verifyCode;
  std::optional<QString> fingerprint;
  REQUEST_MODEL(ChangePasswordRequest, username, password, verifyCode, fingerprint);
};

// The last two belong to the API, but no operation of this client sends them.

struct UpdateUserDataRequest : RequestHead {
  QString deviceModel;
  QString deviceOs;
  QString authorization;
  UserData userdata;
  std::optional<QString> fingerprint;
  REQUEST_MODEL(UpdateUserDataRequest, deviceModel, deviceOs, authorization, userdata, fingerprint);
};

struct UserCheckRequest : RequestHead {
  QString authorization;
  std::optional<QString> fingerprint;
  REQUEST_MODEL(UserCheckRequest, authorization, fingerprint);
};

}  // namespace tarvikvpn::api
