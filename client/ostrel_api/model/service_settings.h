// What the service tells the app about itself: addresses, routing data, new versions and notices.
#pragma once

#include "client/common/model.h"

namespace tarvikvpn::api {

// A routing data file that the engine downloads.
struct RemoteFile {
  QString ver;
  QString url;
  QString md5;
  STRICT_MODEL(RemoteFile, ver, url, md5);
};

struct AppConfig {
  qint64 statusIntervalSeconds = 0;
  std::optional<QString> congestionQueryPath;
  std::optional<QString> inviteUrl;
  std::optional<QString> appStatUrl;
  std::optional<QString> contactUrl;
  std::optional<QString> faqUrl;
  std::optional<QString> privacyTermsUrl;
  std::optional<QString> termsOfServiceUrl;
  std::optional<QString> livechatLicenseNo;
  std::optional<QString> livechatClientId;
  std::optional<QString> contactUsEmail;
  std::optional<QStringList> apis;
  std::optional<QStringList> routers;
  std::optional<QStringList> directIps;
  std::optional<QStringList> directDomains;
  QList<RemoteFile> geoFiles;
  std::optional<qint64> queryGroupCongestionIntervalSeconds;
  std::optional<QString> inviteIntroUrl;
  std::optional<QString> installReferrerApiUrl;
  std::optional<QString> adStatEventApiUrl;
  std::optional<QStringList> appLogUrls;
  std::optional<QString> connPolicyScript;
  STRICT_MODEL(AppConfig, statusIntervalSeconds, congestionQueryPath, inviteUrl, appStatUrl, contactUrl,
               faqUrl, privacyTermsUrl, termsOfServiceUrl, livechatLicenseNo, livechatClientId,
               contactUsEmail, apis, routers, directIps, directDomains, geoFiles,
               queryGroupCongestionIntervalSeconds, inviteIntroUrl, installReferrerApiUrl, adStatEventApiUrl,
               appLogUrls, connPolicyScript);
};

struct Upgrade {
  QString name;
  qint64 ver = 0;
  QString url;  // Empty when nothing is offered.
  QString md5;
  QString info;
  bool forced = false;
  std::optional<QString> websiteUrl;
  std::optional<QStringList> directUrls;
  STRICT_MODEL(Upgrade, name, ver, url, md5, info, forced, websiteUrl, directUrls);
};

struct Announce {
  QString title;
  QString content;
  QString url;
  bool closeable = false;
  STRICT_MODEL(Announce, title, content, url, closeable);
};

}  // namespace tarvikvpn::api
