// Adds the credentials that a request's security requirements ask for, as far as the client holds them.
// The app holds none: the account's token travels in the request bodies.
#pragma once

#include <QHash>

#include "client/common/http_client.h"

namespace tarvikvpn::api {

struct SecurityRequirement {
  QString type;  // "oauth", "oauth2", "http", "basic" or "apiKey".
  QString scheme;
  QString name;
  QString where;    // Of an API key: "query", or else a header.
  QString keyName;  // The name of that parameter or header.
};

// The OAuthInterceptor, BasicAuthInterceptor, BearerAuthInterceptor and ApiKeyAuthInterceptor in one.
// Each map leads from a requirement's name to its credential. Basic credentials are never sent.
struct AuthInterceptors {
  QHash<QString, QString> oauthTokens;
  QHash<QString, QString> bearerTokens;
  QHash<QString, QString> apiKeys;

  void apply(const QList<SecurityRequirement>& secure, HttpRequest& request) const;
};

}  // namespace tarvikvpn::api
