#include "client/ostrel_api/auth_interceptors.h"

#include <QUrl>

namespace tarvikvpn::api {

void AuthInterceptors::apply(const QList<SecurityRequirement>& secure, HttpRequest& request) const {
  const auto addBearer = [&](const QHash<QString, QString>& tokens, auto takes) {
    for (const SecurityRequirement& requirement : secure) {
      if (!takes(requirement) || !tokens.contains(requirement.name)) continue;
      request.headers.emplace_back("Authorization", "Bearer " + tokens[requirement.name].toUtf8());
      return;
    }
  };
  addBearer(oauthTokens,
            [](const auto& wanted) { return wanted.type == "oauth" || wanted.type == "oauth2"; });
  addBearer(bearerTokens,
            [](const auto& wanted) { return wanted.type == "http" && wanted.scheme == "bearer"; });

  for (const SecurityRequirement& requirement : secure) {
    if (requirement.type != "apiKey" || !apiKeys.contains(requirement.name)) continue;
    const QString key = apiKeys[requirement.name];
    if (requirement.where == "query") {
      request.url += request.url.contains('?') ? '&' : '?';
      request.url += QUrl::toPercentEncoding(requirement.keyName) + '=' + QUrl::toPercentEncoding(key);
    } else {
      request.headers.emplace_back(requirement.keyName.toUtf8(), key.toUtf8());
    }
  }
}

}  // namespace tarvikvpn::api
