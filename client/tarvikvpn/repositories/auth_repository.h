// The account operations, each tried on the service's servers in turn. The server that answers moves to the
// front of the stored list. Only code "100" leads on to the next one.
#pragma once

#include "client/common/http_client.h"
#include "client/ostrel_api/model/replies.h"
#include "client/tarvikvpn/models/failure.h"
#include "client/tarvikvpn/models/fingerprint.h"
#include "client/tarvikvpn/models/stats.h"

namespace tarvikvpn {

class PreferencesRepository;

// What a verification code is for.
inline constexpr char kVerifyRegistration[] = "regist";
inline constexpr char kVerifyPasswordChange[] = "changepassword";

class AuthRepository {
 public:
  AuthRepository(TaskScope& tasks, PreferencesRepository& preferences);

  Task<Result<>> checkStatus(const Fingerprint& fingerprint, const QString& authorization);
  Task<Result<api::UserLoginResponse>> guestLogin(const Fingerprint& fingerprint, const IdsModel& ids,
                                                  const std::optional<QString>& deviceInfo);
  Task<Result<api::UserDataResponse>> loadData(const Fingerprint& fingerprint, const QString& authorization,
                                               const IdsModel& ids);
  Task<Result<api::UserLoginResponse>> login(const Fingerprint& fingerprint, const QString& email,
                                             const QString& password, const IdsModel& ids,
                                             const std::optional<QString>& deviceInfo);
  Task<Result<>> sendVerifyCode(const Fingerprint& fingerprint, const QString& email, const QString& type);
  Task<Result<>> checkVerifyCode(const Fingerprint& fingerprint, const QString& email, const QString& code,
                                 const QString& type);
  Task<Result<api::UserRegistResponse>> registerAccount(Fingerprint fingerprint, QString email,
                                                        QString password, QString code, IdsModel ids,
                                                        std::optional<QString> deviceInfo,
                                                        std::optional<QString> inviteCode);
  Task<Result<>> changePassword(const Fingerprint& fingerprint, const QString& email, const QString& password,
                                const QString& code);

  // Told of every attempt. It fills in the `username`.
  std::function<void(ApiStat)> apiStatListener;

 private:
  struct Call;
  template <class T, class Request, class Operation>
  Task<Result<T>> getApiManager(Operation operation, Request request, Call call);
  void recordAttempt(const Call& call, const QString& address, qint64 startMs, const Failure* failure);

  Clock& clock_;
  PreferencesRepository& preferences_;
  HttpClient http_;
};

}  // namespace tarvikvpn
