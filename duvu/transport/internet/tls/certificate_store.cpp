#include "duvu/transport/internet/tls/certificate_store.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/off_loop.h"
#include "duvu/common/log/log.h"
#include "duvu/common/ocsp/ocsp.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/transport/internet/tls/config.pb.h"

namespace duvu::transport::internet::tls {
namespace {

constexpr Duration kOcspTimeout = 30s;

bool Reloads(const Certificate& entry) {
  return !entry.one_time_loading() && !(entry.certificate_path().empty() && entry.key_path().empty());
}

Duration RefreshInterval(const Certificate& entry) {
  if (entry.ocsp_stapling() == 0) return 1h;
  return std::chrono::seconds(std::min<uint64_t>(entry.ocsp_stapling(), UINT32_MAX));
}

Result<std::shared_ptr<secure::Identity>> ReadIdentity(const Certificate& entry) {
  const std::string chain = entry.certificate_path().empty()
                                ? entry.certificate()
                                : TRY(platform::ReadFile(entry.certificate_path()));
  const std::string key = entry.key_path().empty() ? entry.key() : TRY(platform::ReadFile(entry.key_path()));
  return secure::Identity::FromPem(chain, key);
}

void WarnOf(const Result<>& refreshed, std::string_view message) {
  if (!refreshed) WriteToLog(Fail(message).Base(refreshed.error()).AtWarning());
}

}  // namespace

Result<std::shared_ptr<CertificateStore>> CertificateStore::New(const Config& config) {
  auto store = std::make_shared<CertificateStore>();
  store->reject_unknown_sni_ = config.reject_unknown_sni();
  for (const Certificate& entry : config.certificate())
    TRY(Wrap(store->Add(entry), "invalid TLS certificate"));
  if (store->identities_.empty() && !store->issuer_) return Fail("a TLS server needs a certificate");
  return store;
}

std::shared_ptr<const secure::Identity> CertificateStore::Select(std::string_view server_name) {
  for (const auto& identity : identities_) {
    if (identity->Covers(server_name)) return identity;
  }
  if (issuer_) {
    const auto issued = issuer_->IdentityFor(server_name);
    if (issued) return *issued;
    WriteToLog(Fail("failed to issue a certificate").Base(issued.error()));
  }
  return reject_unknown_sni_ || identities_.empty() ? nullptr : identities_.front();
}

Result<> CertificateStore::Add(const Certificate& entry) {
  if (entry.usage() == Certificate::AUTHORITY_ISSUE && !issuer_) {
    issuer_ = TRY(Issuer::New(entry.certificate(), entry.key()));
  } else if (entry.usage() == Certificate::ENCIPHERMENT) {
    identities_.push_back(TRY(secure::Identity::FromPem(entry.certificate(), entry.key())));
    if (Reloads(entry) || entry.ocsp_stapling() > 0)
      refreshers_.Spawn(KeepFresh(identities_.size() - 1, entry));
  }
  return {};
}

Task<Result<>> CertificateStore::KeepFresh(size_t index, Certificate entry) {
  for (;;) {
    if (entry.ocsp_stapling() > 0) WarnOf(co_await Staple(index), "failed to refresh the OCSP response");
    CO_TRY(co_await Sleep(RefreshInterval(entry)));
    if (Reloads(entry)) WarnOf(co_await Reload(index, entry), "failed to reload the TLS certificate");
  }
}

Task<Result<>> CertificateStore::Reload(size_t index, const Certificate& entry) {
  auto fresh = CO_TRY(co_await OffLoop([entry] { return ReadIdentity(entry); }));
  // An unchanged certificate keeps its staple.
  if (fresh->Chain() != identities_[index]->Chain()) identities_[index] = std::move(fresh);
  co_return {};
}

Task<Result<>> CertificateStore::Staple(size_t index) {
  Bytes response =
      CO_TRY(co_await WithTimeout(kOcspTimeout, ocsp::GetOCSPForCert(identities_[index]->Chain())));
  identities_[index]->SetStaple(std::move(response));
  co_return {};
}

}  // namespace duvu::transport::internet::tls
