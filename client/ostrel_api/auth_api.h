// The account operations of one server of the service. It must outlive its running operations.
#pragma once

#include "client/ostrel_api/api_exception.h"
#include "client/ostrel_api/auth_interceptors.h"
#include "client/ostrel_api/model/replies.h"
#include "client/ostrel_api/model/requests.h"

namespace tarvikvpn::api {

class AuthApi {
 public:
  AuthApi(HttpClient& http, QString basePath, AuthInterceptors interceptors);

  Task<ApiOutcome<>> status(const UserStatusRequest& request);
  Task<ApiOutcome<UserLoginResponse>> guestLogin(const GuestLoginRequest& request);
  Task<ApiOutcome<UserDataResponse>> userData(const UserDataRequest& request);
  Task<ApiOutcome<UserLoginResponse>> login(const UserLoginRequest& request);
  Task<ApiOutcome<>> sendVerifyCode(const VerifyCodeSendRequest& request);
  Task<ApiOutcome<>> checkVerifyCode(const VerifyCodeCheckRequest& request);
  Task<ApiOutcome<std::optional<UserRegistResponse>>> regist(const UserRegistRequest& request);
  Task<ApiOutcome<>> changePassword(const ChangePasswordRequest& request);

 private:
  Task<HttpOutcome> post(const char* path, const QString& body);

  HttpClient& http_;
  QString basePath_;
  AuthInterceptors interceptors_;
};

}  // namespace tarvikvpn::api
