#include "client/tarvikvpn/repositories/stat_repository.h"

#include "client/common/debug_print.h"
#include "client/common/model_codec.h"
#include "client/tarvikvpn/host/native_host.h"
#include "client/tarvikvpn/repositories/vpn_repository.h"
#include "client/tarvikvpn/utils/formater.h"

namespace tarvikvpn {
namespace {

constexpr std::chrono::seconds kUploadInterval{30};

// The service writes the time in UTC without saying so: read as local time, it is off by the zone's offset.
std::optional<qint64> registerTime(const std::optional<QString>& text, int utcOffset) {
  const QDateTime time = QDateTime::fromString(text.value_or("").replace(' ', 'T'), Qt::ISODate);
  return time.isValid() ? std::optional(time.toSecsSinceEpoch() + utcOffset) : std::nullopt;
}

}  // namespace

StatRepository::StatRepository(TaskScope& tasks, NativeHost& host, VpnRepository& vpn,
                               const AppSettings& settings, QList<ConnectResultModel> pending)
    : clock_(tasks.clock()),
      host_(host),
      vpn_(vpn),
      proxyCheckUrl_(settings.proxyCheckUrl),
      http_(tasks),
      statApi_(http_),
      statUtmApi_(http_, settings.statKey),
      uploadTask_(clock_),
      pending_(std::move(pending)) {}

void StatRepository::initial() {
  if (!deviceMap_.empty()) return;
  const QString version = host_.packageInfo().version;
  const auto device = host_.deviceInfo();
  deviceMap_ = {
      {"country_code", writeJson(host_.getCountryCode())},
      {"vc", Formater::versionToNumber(version)},
      {"vn", jsonString(version)},
      {"google_id", nullptr},
      {"android_id", nullptr},
      {"mac", writeJson(host_.getMacAddress())},
      {"model", nullptr},
      {"brand", nullptr},
      {"os_rom", device ? writeJson(QString::number(device->systemMemoryInMegabytes)) : nullptr},
      {"os_type", "desktop-windows"},
      {"de_width", windowSize_ ? json::value(static_cast<qint64>(windowSize_->width())) : nullptr},
      {"de_height", windowSize_ ? json::value(static_cast<qint64>(windowSize_->height())) : nullptr},
      {"density", jsonString(devicePixelRatio_ ? jsonText(*devicePixelRatio_) : "null")},
      {"de_version", nullptr},
      {"boot_time", writeJson(host_.getPhoneBootTime())},
  };
}

void StatRepository::updateDeviceInfo(double width, double height, double devicePixelRatio) {
  windowSize_ = QSizeF(width, height);
  devicePixelRatio_ = devicePixelRatio;
}

void StatRepository::setup(const QString& authorization, const Fingerprint& fingerprint,
                           const std::optional<QString>& baseUrl, const QString& userId) {
  authorization_ = authorization;
  fingerprint_ = fingerprint;
  userId_ = userId;
  // A reply without an address keeps the one that an earlier reply gave.
  if (!baseUrl) return;
  hasBaseUrl_ = true;
  statApi_.setBaseUrl(*baseUrl);
  if (!uploadTask_.active()) uploadTask_.startPeriodic(kUploadInterval, [this] { uploadPending(); });
}

Task<> StatRepository::uploadPending() {
  if (pending_.isEmpty()) co_return;
  const ConnectionType connection = host_.connectionType();
  if (connection == ConnectionType::none || connection == ConnectionType::other) co_return;

  const QList<ConnectResultModel> batch = pending_;
  json::object entries;
  json::array& logs = entries["logs"].emplace_array();
  for (const ConnectResultModel& result : batch) logs.push_back(result.toJson());
  if (!co_await submitVpnStat(std::move(entries))) co_return;
  for (const ConnectResultModel& result : batch) pending_.removeOne(result);
}

Task<bool> StatRepository::submitVpnStat(json::object entries) {
  if (!hasBaseUrl_) co_return false;
  const QString geoInfo = co_await vpn_.geoFileDownloaderInfo();
  const auto body = [&](bool withToken) {
    json::object map = fingerprint_.toMap();
    mergeInto(map, deviceMap_);
    map["geoInfo"] = jsonString(geoInfo);
    if (withToken) map["authorization"] = jsonString(authorization_);
    map["logVer"] = 2;
    mergeInto(map, entries);
    return jsonText(map);
  };

  const QString printable = body(false);
  debugPrint("upload vpn info:" + printable);
  if (submissionListener) submissionListener(printable);
  const auto data = replyData(co_await statApi_.vpnStat(body(true)));
  debugPrint(data ? "data: " + plainText(maskSecrets(*data)) : "_submitVpnStat error: " + data.error());
  co_return data.has_value();
}

Task<json::object> StatRepository::getBaseMap() {
  const bool behindProxy = co_await checkProxySettings();
  const QDateTime now = clock_.now();
  const StatContext session = context();
  co_return json::object{
      {"request_time", now.toSecsSinceEpoch()},
      {"hour", now.time().hour()},
      {"timezone_offset", now.offsetFromUtc()},
      {"adb", nullptr},
      {"network", writeJson(host_.getNetWorkDetailType())},
      {"wifi_proxy", behindProxy},
      {"is_vpn", session.vpnConnected},
      {"sim", writeJson(host_.getSimReady())},
      {"language", jsonString(session.language)},
      {"register_time", writeJson(registerTime(session.registTime, now.offsetFromUtc()))},
      {"user_id", writeJson(userId_)},
  };
}

Task<bool> StatRepository::checkProxySettings() {
  if (host_.connectionType() != ConnectionType::wifi) co_return false;
  const auto reply = co_await http_.send({.method = HttpRequest::Method::get, .url = proxyCheckUrl_});
  co_return !reply || reply->status != 200;
}

Task<> StatRepository::uploadAdInfo(QString event, QString message, QString placementCode) {
  const json::object base = co_await getBaseMap();
  json::object map = {
      {"event", jsonString(event)},
      {"event_msg", jsonString(message)},
      {"ecpm", 0.0},
      {"platform", "internal_ad"},
      {"ad_type", nullptr},
      {"media_platform", "topon"},
      {"media_slot_id", nullptr},
      {"slot_id", nullptr},
      {"load_time", 0},
      {"is_vpn_ad", false},
      {"ad_placement_code", jsonString(placementCode)},
      {"platform_app_id", nullptr},
  };
  mergeInto(map, deviceMap_);
  mergeInto(map, base);
  debugPrint("adMap:" + plainText(map));

  const QString url = context().adStatEventApiUrl;
  if (url.isEmpty()) co_return;
  debugPrint("ad upload url:" + url);
  statUtmApi_.postStat(std::move(map), url);
}

}  // namespace tarvikvpn
