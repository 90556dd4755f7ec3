// What the app keeps of a sign-in. Both records are stored encrypted.
#pragma once

#include "client/common/model.h"

namespace tarvikvpn {

// The remembered login.
struct UserKey {
  QString email;
  QString password;
  bool keepLogin = false;
  STRICT_MODEL(UserKey, email, password, keepLogin);
};

// The last sign-in or account-data reply.
struct CacheData {
  qint64 timestamp = 0;
  QString loginData;
  STRICT_MODEL(CacheData, timestamp, loginData);
};

}  // namespace tarvikvpn
