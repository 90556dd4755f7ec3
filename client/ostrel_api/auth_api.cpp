#include "client/ostrel_api/auth_api.h"

#include "client/common/debug_print.h"
#include "client/common/model_codec.h"
#include "client/ostrel_api/model/api_result.h"

namespace tarvikvpn::api {
namespace {

using Posted = Task<HttpOutcome>;

std::unexpected<ApiException> clientFailure(const char* code, const QString& message) {
  return std::unexpected(ApiException{false, code, message});
}

// The data of a successful envelope.
template <class Reply>
Task<ApiOutcome<std::optional<Reply>>> optionalReply(Posted posted) {
  const auto body = replyData(co_await posted);
  if (!body) co_return clientFailure(ApiException::kRequestFailed, "Request failed: " + body.error());
  if (body->is_null()) co_return clientFailure(ApiException::kEmptyReply, "Empty HTTP Response data");

  auto envelope = readJson<ApiResult<Reply>>(*body);
  if (!envelope) {
    co_return clientFailure(ApiException::kUnreadableReply,
                            "Deserialize response data failed: " + envelope.error());
  }
  if constexpr (std::is_same_v<Reply, UserRegistResponse>) debugPrint(textForm(*envelope));
  if (!envelope->success)
    co_return std::unexpected(ApiException{true, envelope->errorCode, envelope->errorMessage});
  co_return std::move(envelope->data);
}

template <class Reply>
Task<ApiOutcome<Reply>> requiredReply(Posted posted) {
  auto data = co_await optionalReply<Reply>(std::move(posted));
  if (!data) co_return std::unexpected(data.error());
  if (!*data) co_return clientFailure(ApiException::kEmptyData, "Empty ApiResult data");
  co_return std::move(**data);
}

template <class Reply>
Task<ApiOutcome<>> ignoredReply(Posted posted) {
  const auto data = co_await optionalReply<Reply>(std::move(posted));
  if (!data) co_return std::unexpected(data.error());
  co_return {};
}

}  // namespace

AuthApi::AuthApi(HttpClient& http, QString basePath, AuthInterceptors interceptors)
    : http_(http), basePath_(std::move(basePath)), interceptors_(std::move(interceptors)) {}

Task<ApiOutcome<>> AuthApi::status(const UserStatusRequest& request) {
  return ignoredReply<StatusResponse>(post("/status", writeJsonText(request)));
}

Task<ApiOutcome<UserLoginResponse>> AuthApi::guestLogin(const GuestLoginRequest& request) {
  return requiredReply<UserLoginResponse>(post("/guestLogin", writeJsonText(request)));
}

Task<ApiOutcome<UserDataResponse>> AuthApi::userData(const UserDataRequest& request) {
  return requiredReply<UserDataResponse>(post("/data", writeJsonText(request)));
}

Task<ApiOutcome<UserLoginResponse>> AuthApi::login(const UserLoginRequest& request) {
  return requiredReply<UserLoginResponse>(post("/login", writeJsonText(request)));
}

Task<ApiOutcome<>> AuthApi::sendVerifyCode(const VerifyCodeSendRequest& request) {
  return ignoredReply<SendVerifyCodeResponse>(post("/sendVerifyCode", writeJsonText(request)));
}

Task<ApiOutcome<>> AuthApi::checkVerifyCode(const VerifyCodeCheckRequest& request) {
  return ignoredReply<CheckVerifyCodeResponse>(post("/checkVerifyCode", writeJsonText(request)));
}

Task<ApiOutcome<std::optional<UserRegistResponse>>> AuthApi::regist(const UserRegistRequest& request) {
  return optionalReply<UserRegistResponse>(post("/regist", writeJsonText(request)));
}

Task<ApiOutcome<>> AuthApi::changePassword(const ChangePasswordRequest& request) {
  return ignoredReply<ChangePasswordResponse>(post("/changepassword", writeJsonText(request)));
}

Task<HttpOutcome> AuthApi::post(const char* path, const QString& body) {
  HttpRequest request{.url = basePath_ + path, .jsonBody = body.toUtf8()};
  interceptors_.apply({{.type = "http", .scheme = "bearer", .name = "bearerAuth"}}, request);
  return http_.send(std::move(request));
}

}  // namespace tarvikvpn::api
