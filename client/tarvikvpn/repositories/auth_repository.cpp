#include "client/tarvikvpn/repositories/auth_repository.h"

#include "client/common/model_codec.h"
#include "client/ostrel_api/ostrel_app_api.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"

namespace tarvikvpn {
namespace {

using api::ApiException;
using api::AuthApi;

api::RequestHead head(const Fingerprint& fingerprint) {
  return {fingerprint.productId, fingerprint.platform, fingerprint.channel,
          fingerprint.ver,       fingerprint.lang,     fingerprint.deviceId};
}

api::FingerprintDatas rawDatas(const IdsModel& ids) {
  return {ids.keychain, ids.googleID, ids.gsfID, ids.mediaID, ids.androidID};
}

QString basePathOf(const QString& address) {
  return address.contains(api::kApiPath) ? address : address + api::kApiPath;
}

Failure parseFail(const ApiException& exception, const QString& unreachableMessage) {
  if (!exception.isErrorResponse && exception.code == ApiException::kRequestFailed) {
    return {ApiException::kRequestFailed, unreachableMessage};
  }
  return {exception.code.value_or(""), exception.message.value_or("")};
}

}  // namespace

// What the diagnostic log learns of a call. Passwords, codes and the token have no place here.
struct AuthRepository::Call {
  const char* queryPath;
  Fingerprint fingerprint;
  std::optional<QString> email;
  std::optional<QString> type;
  std::optional<IdsModel> ids;
  QString unreachableMessage = S::no_available_networks();

  json::object params() const {
    json::object map;
    map["fingerprint"] = fingerprint.toMap();
    if (email) map["email"] = jsonString(*email);
    if (type) map["type"] = jsonString(*type);
    if (ids) map["ids"] = writeJson(*ids);
    return map;
  }
};

AuthRepository::AuthRepository(TaskScope& tasks, PreferencesRepository& preferences)
    : clock_(tasks.clock()), preferences_(preferences), http_(tasks) {}

template <class T, class Request, class Operation>
Task<Result<T>> AuthRepository::getApiManager(Operation operation, Request request, Call call) {
  const QStringList addresses = preferences_.appApisInUse();
  Failure failure;
  for (qsizetype i = 0; i < addresses.size(); ++i) {
    const qint64 startMs = clock_.nowMs();
    AuthApi server = api::OstrelAppApi{http_, basePathOf(addresses[i])}.getAuthApi();
    auto outcome = co_await (server.*operation)(request);
    if (outcome) {
      recordAttempt(call, addresses[i], startMs, nullptr);
      QStringList reordered = addresses;
      reordered.move(i, 0);
      preferences_.setAppApis(reordered);
      if constexpr (std::is_void_v<T>) {
        co_return {};
      } else {
        co_return std::move(*outcome);
      }
    }
    failure = parseFail(outcome.error(), call.unreachableMessage);
    recordAttempt(call, addresses[i], startMs, &failure);
    if (failure.code != ApiException::kRequestFailed) break;
  }
  co_return std::unexpected(failure);
}

void AuthRepository::recordAttempt(const Call& call, const QString& address, qint64 startMs,
                                   const Failure* failure) {
  if (!apiStatListener) return;
  ApiStat stat{.api = address,
               .queryPath = call.queryPath,
               .timeout = (clock_.nowMs() - startMs) / 1000,
               .params = call.params(),
               .success = !failure};
  if (failure && failure->code == ApiException::kRequestFailed) {
    stat.errorMessage = "Failure";
  } else if (failure) {
    stat.errorCode = failure->code;
    stat.errorMessage = failure->message;
  }
  apiStatListener(std::move(stat));
}

Task<Result<>> AuthRepository::checkStatus(const Fingerprint& fingerprint, const QString& authorization) {
  return getApiManager<void>(&AuthApi::status, api::UserStatusRequest{head(fingerprint), authorization},
                             {"status", fingerprint});
}

Task<Result<api::UserLoginResponse>> AuthRepository::guestLogin(const Fingerprint& fingerprint,
                                                                const IdsModel& ids,
                                                                const std::optional<QString>& deviceInfo) {
  const api::GuestLoginRequest request{head(fingerprint), fingerprint.deviceModel, fingerprint.deviceOs,
                                       rawDatas(ids), deviceInfo};
  return getApiManager<api::UserLoginResponse>(
      &AuthApi::guestLogin, request, {.queryPath = "guestLogin", .fingerprint = fingerprint, .ids = ids});
}

Task<Result<api::UserDataResponse>> AuthRepository::loadData(const Fingerprint& fingerprint,
                                                             const QString& authorization,
                                                             const IdsModel& ids) {
  const api::UserDataRequest request{head(fingerprint), fingerprint.deviceModel, fingerprint.deviceOs,
                                     authorization, rawDatas(ids)};
  return getApiManager<api::UserDataResponse>(&AuthApi::userData, request,
                                              {.queryPath = "data", .fingerprint = fingerprint, .ids = ids});
}

Task<Result<api::UserLoginResponse>> AuthRepository::login(const Fingerprint& fingerprint,
                                                           const QString& email, const QString& password,
                                                           const IdsModel& ids,
                                                           const std::optional<QString>& deviceInfo) {
  const api::UserLoginRequest request{head(fingerprint),
                                      fingerprint.deviceModel,
                                      fingerprint.deviceOs,
                                      email,
                                      Crytpo::md5(password),
                                      rawDatas(ids),
                                      deviceInfo};
  return getApiManager<api::UserLoginResponse>(
      &AuthApi::login, request,
      {.queryPath = "login", .fingerprint = fingerprint, .email = email, .ids = ids});
}

Task<Result<>> AuthRepository::sendVerifyCode(const Fingerprint& fingerprint, const QString& email,
                                              const QString& type) {
  return getApiManager<void>(
      &AuthApi::sendVerifyCode, api::VerifyCodeSendRequest{head(fingerprint), type, email},
      {"sendVerifyCode", fingerprint, email, type, std::nullopt, S::get_verification_error()});
}

Task<Result<>> AuthRepository::checkVerifyCode(const Fingerprint& fingerprint, const QString& email,
                                               const QString& code, const QString& type) {
  return getApiManager<void>(&AuthApi::checkVerifyCode,
                             api::VerifyCodeCheckRequest{head(fingerprint), type, email, code},
                             {"checkVerifyCode", fingerprint, email, type});
}

Task<Result<api::UserRegistResponse>> AuthRepository::registerAccount(Fingerprint fingerprint, QString email,
                                                                      QString password, QString code,
                                                                      IdsModel ids,
                                                                      std::optional<QString> deviceInfo,
                                                                      std::optional<QString> inviteCode) {
  const api::UserRegistRequest request{head(fingerprint),
                                       fingerprint.deviceModel,
                                       fingerprint.deviceOs,
                                       email,
                                       Crytpo::md5(password),
                                       code,
                                       rawDatas(ids),
                                       inviteCode,
                                       deviceInfo};
  const auto reply = co_await getApiManager<std::optional<api::UserRegistResponse>>(
      &AuthApi::regist, request,
      {.queryPath = "regist", .fingerprint = fingerprint, .email = email, .ids = ids});
  if (!reply) co_return std::unexpected(reply.error());
  co_return reply->value_or(api::UserRegistResponse{});
}

Task<Result<>> AuthRepository::changePassword(const Fingerprint& fingerprint, const QString& email,
                                              const QString& password, const QString& code) {
  return getApiManager<void>(
      &AuthApi::changePassword,
      api::ChangePasswordRequest{head(fingerprint), email, Crytpo::md5(password), code},
      {"changepassword", fingerprint, email});
}

}  // namespace tarvikvpn
