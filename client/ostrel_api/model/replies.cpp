#include "client/ostrel_api/model/replies.h"

#include "client/common/model_codec.h"

namespace tarvikvpn::api {

QString UserLoginResponse::toJson() const { return writeJsonText(*this); }

std::expected<UserLoginResponse, QString> UserLoginResponse::fromJson(const QString& text) {
  return readJsonText<UserLoginResponse>(text);
}

QString UserDataResponse::toJson() const { return writeJsonText(*this); }

}  // namespace tarvikvpn::api
