// HTTP requests as coroutines, with the 15 s patience that all of the app's clients share.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <expected>
#include <memory>
#include <optional>
#include <utility>

#include "client/common/json.h"
#include "client/common/task_scope.h"

class QNetworkAccessManager;

namespace tarvikvpn {

struct HttpRequest {
  enum class Method { get, post };

  Method method = Method::post;
  QString url;
  QList<std::pair<QByteArray, QByteArray>> headers;
  std::optional<QByteArray> jsonBody;  // Sent as "application/json".
};

struct HttpReply {
  int status = 0;
  QByteArray contentType;
  QByteArray body;
};

// A reply, or a description of what went wrong.
using HttpOutcome = std::expected<HttpReply, QString>;

// The body as its content type declares it: decoded JSON, or else text; null when there is none.
// A body that claims to be JSON and is not counts as a failed request.
std::expected<json::value, QString> replyData(const HttpOutcome& reply);

class HttpClient {
 public:
  enum class Route { systemDefault, direct };

  explicit HttpClient(TaskScope& tasks, Route route = Route::systemDefault);
  ~HttpClient();

  // Fails on any transport error and on a status outside 200 to 299.
  Task<HttpOutcome> send(HttpRequest request);

 private:
  TaskScope& tasks_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace tarvikvpn
