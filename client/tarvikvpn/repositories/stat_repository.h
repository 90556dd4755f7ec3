// Gathers the device and session values of the statistics, and uploads connect results and ad events.
#pragma once

#include <QSizeF>

#include "client/tarvikvpn/api/stat_api.h"
#include "client/tarvikvpn/models/connect_result.h"
#include "client/tarvikvpn/models/fingerprint.h"
#include "client/tarvikvpn/utils/app_settings.h"

namespace tarvikvpn {

class NativeHost;
class VpnRepository;

// What the statistics need to know of the state holders, at the moment of an event.
struct StatContext {
  bool vpnConnected = false;
  QString language;
  std::optional<QString> registTime;
  QString adStatEventApiUrl;
};

class StatRepository {
 public:
  StatRepository(TaskScope& tasks, NativeHost& host, VpnRepository& vpn, const AppSettings& settings,
                 QList<ConnectResultModel> pending = {});

  // Builds the device map, once.
  void initial();
  // The window's logical size.
  void updateDeviceInfo(double width, double height, double devicePixelRatio);
  // With a base address, starts the upload of pending results every 30 s.
  void setup(const QString& authorization, const Fingerprint& fingerprint,
             const std::optional<QString>& baseUrl, const QString& userId);

  Task<json::object> getBaseMap();
  // Whether something stands between this Wi-Fi and the web.
  Task<bool> checkProxySettings();
  Task<> uploadAdInfo(QString event, QString message, QString placementCode);

  std::function<StatContext()> context = [] { return StatContext{}; };
  // Told of every submission, without its token.
  std::function<void(const QString&)> submissionListener;

 private:
  Task<> uploadPending();
  Task<bool> submitVpnStat(json::object entries);

  Clock& clock_;
  NativeHost& host_;
  VpnRepository& vpn_;
  QString proxyCheckUrl_;
  HttpClient http_;
  StatApi statApi_;
  StatUtmApi statUtmApi_;
  Timer uploadTask_;

  QList<ConnectResultModel> pending_;
  Fingerprint fingerprint_;
  QString authorization_;
  std::optional<QString> userId_;
  bool hasBaseUrl_ = false;
  std::optional<QSizeF> windowSize_;
  std::optional<double> devicePixelRatio_;
  json::object deviceMap_;
};

}  // namespace tarvikvpn
