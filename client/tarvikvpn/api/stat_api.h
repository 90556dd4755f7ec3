// The clients of the service's two statistics endpoints.
#pragma once

#include "client/common/http_client.h"
#include "client/tarvikvpn/utils/crytpo.h"

namespace tarvikvpn {

// Batches of connect results.
class StatApi {
 public:
  explicit StatApi(HttpClient& http) : http_(http) {}

  void setBaseUrl(const QString& url) { baseUrl_ = url; }
  Task<HttpOutcome> vpnStat(const QString& body);

 private:
  HttpClient& http_;
  QString baseUrl_;
};

// Ad events, encrypted with a key shared with the service. Without a key they are dropped.
class StatUtmApi {
 public:
  StatUtmApi(HttpClient& http, std::optional<CipherKey> key) : http_(http), key_(std::move(key)) {}

  // Sent once; a failure is only printed.
  Task<> postStat(json::object event, QString url);

 private:
  HttpClient& http_;
  std::optional<CipherKey> key_;
};

}  // namespace tarvikvpn
