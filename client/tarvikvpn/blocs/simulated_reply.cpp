#include "client/tarvikvpn/blocs/simulated_reply.h"

namespace tarvikvpn {
namespace {

constexpr char kSite[] = "https://tarvikvpn.example/";

api::Upgrade sampleUpgrade() {
  QStringList mirrors;
  for (int mirror = 1; mirror <= 5; ++mirror) mirrors += kSite + QString("download/%1").arg(mirror);
  return {.name = "v1.3.0",
          .ver = 130,
          .url = kSite + QString("download"),
          .md5 = "test",
          .info = "1.upgrade test",
          .websiteUrl = kSite,
          .directUrls = mirrors};
}

api::AdConfig sampleAds() {
  const api::AdsBanner banner{.config = {.autoPlay = true, .speed = 5},
                              .data = {{.adId = "sample-card", .linkUrl = kSite}}};
  const api::ToponAdPlacement splash{.adId = "sample-splash",
                                     .type = api::ToponAdPlacement::splash,
                                     .unbounded = false,
                                     .timeout = 60,
                                     .interval = 60};
  return {.ads = api::AdsConfig{banner}, .topOn = api::Topon{"sample", "sample", QList{splash}}};
}

api::Group sampleGroup(const QString& flag, const QString& country, const QString& city, qint64 memberLevel) {
  const QString id = "sample-" + city.toLower();
  return {.id = id,
          .name = city,
          .code = flag.toUpper(),
          .param = id,
          .flag = flag,
          .country = country,
          .memberLevel = memberLevel,
          .congestion = "low",
          .tags = {memberLevel > 0 ? "Premium" : "Free"}};
}

}  // namespace

api::UserLoginResponse simulatedReply(const DebugAppFunctionModel& account) {
  const api::AppFunctions functions{.split = api::UserPermissions{account.splitShow, account.splitAvailable},
                                    .invite = api::UserPermissions{true, true}};
  return {
      .upgrade = account.upgradeInfo ? std::optional(sampleUpgrade()) : std::nullopt,
      .adConfig = sampleAds(),
      .userConfig = {.authorization = account.authorization,
                     .accountId = account.accountId,
                     .memberLevel = account.memberLevel,
                     .token = account.token,
                     .accountRole = account.accountRole,
                     .username = account.username,
                     .ipCountryCode = account.ipCountryCode,
                     .appFunctions = functions},
      .appConfig = {.statusIntervalSeconds = 600, .faqUrl = kSite + QString("faq")},
      .groups = {{.tags = {"Premium", "Free"},
                  .list = {sampleGroup("de", "Germany", "Frankfurt", 0),
                           sampleGroup("de", "Germany", "Berlin", 3),
                           sampleGroup("nl", "Netherlands", "Amsterdam", 0),
                           sampleGroup("jp", "Japan", "Tokyo", 3),
                           sampleGroup("ca", "Canada", "Toronto", 9999)}}},
      .deviceId = account.deviceID,
  };
}

}  // namespace tarvikvpn
