// The client of the service's API at one base path.
#pragma once

#include "client/ostrel_api/auth_api.h"

namespace tarvikvpn::api {

inline constexpr char kDefaultServer[] = "http://127.0.0.1:12008";
inline constexpr char kApiPath[] = "/api/v1.0";

struct OstrelAppApi {
  HttpClient& http;
  QString basePath = QString(kDefaultServer) + kApiPath;
  AuthInterceptors interceptors;

  AuthApi getAuthApi() const { return {http, basePath, interceptors}; }
};

}  // namespace tarvikvpn::api
