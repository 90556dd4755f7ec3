#include "client/tarvikvpn/api/stat_api.h"

#include "client/common/debug_print.h"

namespace tarvikvpn {

Task<HttpOutcome> StatApi::vpnStat(const QString& body) {
  return http_.send({.url = baseUrl_ + "/stat/connect", .jsonBody = body.toUtf8()});
}

Task<> StatUtmApi::postStat(json::object event, QString url) {
  const auto body = key_ ? Crytpo::encrypt(jsonText(event), *key_) : std::nullopt;
  if (!body) co_return;

  const auto reply =
      co_await http_.send({.url = url, .headers = {{"app", "tarvik"}}, .jsonBody = body->toLatin1()});
  const auto data = replyData(reply);
  if (!data) co_return debugPrint("stat fail:" + data.error());
  const auto answer =
      data->is_string() ? Crytpo::decrypt(toQString(data->get_string()), *key_) : std::nullopt;
  debugPrint(answer ? "stat response data:" + *answer : "stat fail:the reply is no encrypted text");
}

}  // namespace tarvikvpn
