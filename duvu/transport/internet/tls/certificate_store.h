// A server's certificates: picks one for each client, and keeps them fresh.
#pragma once

#include "duvu/common/async/task_group.h"
#include "duvu/transport/internet/tls/issuer.h"

namespace duvu::transport::internet::tls {

class Config;
class Certificate;

class CertificateStore {
 public:
  // Fails for a certificate that cannot be used, and when there is nothing to show at all.
  static Result<std::shared_ptr<CertificateStore>> New(const Config& config);

  // Null when the client is to be refused.
  std::shared_ptr<const secure::Identity> Select(std::string_view server_name);
  void StopRefreshing() { refreshers_.Abort(); }

 private:
  Result<> Add(const Certificate& entry);
  Task<Result<>> KeepFresh(size_t index, Certificate entry);
  Task<Result<>> Reload(size_t index, const Certificate& entry);
  Task<Result<>> Staple(size_t index);

  bool reject_unknown_sni_ = false;
  std::vector<std::shared_ptr<secure::Identity>> identities_;
  std::optional<Issuer> issuer_;
  TaskGroup refreshers_;
};

}  // namespace duvu::transport::internet::tls
