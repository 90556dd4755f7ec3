// What the hidden debug screens show. Times are milliseconds since the epoch.
#pragma once

#include "client/common/model.h"

namespace tarvikvpn {

struct DebugAppModel {
  bool debugMode = false;
  bool operator==(const DebugAppModel&) const = default;
};

// When each step of the start happened; 0 until it has.
struct DebugAppStatusModel {
  qint64 startTime = 0;
  qint64 homeTime = 0;
  qint64 refreshStartTime = 0;
  qint64 refreshEndTime = 0;
  qint64 deviceInfoTime = 0;
  qint64 vpnInitTime = 0;
  qint64 appInitTime = 0;
  qint64 ignitionStartTime = 0;
  qint64 ignitionEndTime = 0;
  qint64 adSplashTime = 0;
  bool operator==(const DebugAppStatusModel&) const = default;
};

// The account that a tester pretends to have.
struct DebugAppFunctionModel {
  QString authorization;
  QString token;
  bool splitShow = true;
  bool splitAvailable = true;
  QString accountRole;
  qint64 memberLevel = 0;
  bool upgradeInfo = false;
  QString deviceID;
  QString ipCountryCode;
  QString username;
  QString accountId;
  bool operator==(const DebugAppFunctionModel&) const = default;
};

enum class DebugAdLoadState { idle, loading };

// In an event, only the fields that are set count.
struct DebugAdModel {
  std::optional<bool> splashCached;
  std::optional<QString> splashCacheInfo;
  std::optional<DebugAdLoadState> splashLoadState;
  std::optional<bool> interstitialCached;
  std::optional<QString> interstitialCacheInfo;
  std::optional<DebugAdLoadState> interstitialLoadState;
  bool operator==(const DebugAdModel&) const = default;
};

// The JSON text of a connection report, and when it came.
struct DebugVlogModel {
  QString data;
  std::optional<qint64> time;
  STRICT_MODEL(DebugVlogModel, data, time);
};

struct DebugAppLogModel {
  QString time;
  QString level;
  QString message;
  bool operator==(const DebugAppLogModel&) const = default;
};

struct DebugApiModel {
  QString url;
  QString result;
  bool operator==(const DebugApiModel&) const = default;
};

}  // namespace tarvikvpn
