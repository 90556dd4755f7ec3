/*
 * Sends HTTP requests through Qt as coroutines and decodes their replies. send() checks the
 * address, starts the request and waits in the task scope until the reply has finished; only then
 * does it look at status, error and body. replyData() passes a failed outcome's error on, and
 * otherwise lets the content type decide how the body is read.
 */
#include "client/common/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QScopeGuard>

namespace tarvikvpn {
namespace {

// For the connection, and again for each piece of the reply.
constexpr int kTimeoutMs = 15000;

bool isJsonType(const QByteArray& contentType) {
  // Parameters and letter case do not count: "Application/JSON; charset=utf-8" becomes
  // "application/json".
  const QByteArray type = contentType.split(';').first().trimmed().toLower();
  return type == "application/json" || type == "text/json" || type.endsWith("+json");
}

}  // namespace

std::expected<json::value, QString> replyData(const HttpOutcome& reply) {
  if (!reply) return std::unexpected(reply.error());
  const QByteArray& body = reply->body;
  if (!isJsonType(reply->contentType)) return json::value(jsonString(QString::fromUtf8(body)));
  // An empty text would be a parse error, so it is turned into null before the parser sees it.
  if (body.size() < 2) return json::value();
  if (auto value = parseJson(body)) return *std::move(value);
  return std::unexpected(QString("the reply is no valid JSON"));
}

HttpClient::HttpClient(TaskScope& tasks, Route route)
    : tasks_(tasks), network_(std::make_unique<QNetworkAccessManager>()) {
  network_->setTransferTimeout(kTimeoutMs);
  if (route == Route::direct) network_->setProxy(QNetworkProxy::NoProxy);
}

HttpClient::~HttpClient() = default;

Task<HttpOutcome> HttpClient::send(HttpRequest request) {
  const QUrl url(request.url);
  // Addresses come from the service, and Qt would also read and write local files.
  if (url.scheme() != "http" && url.scheme() != "https")
    co_return std::unexpected(QString("no HTTP address"));

  QNetworkRequest head(url);
  for (const auto& [name, value] : std::as_const(request.headers)) head.setRawHeader(name, value);
  if (request.jsonBody) head.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply* reply = request.method == HttpRequest::Method::get
                             ? network_->get(head)
                             : network_->post(head, request.jsonBody.value_or(""));
  // The receiver has to delete a reply. The guard also does so when a cancelled scope throws out
  // of the wait below. Deletion is left to the event loop because the coroutine may be running
  // inside the reply's own finished signal.
  const auto release = qScopeGuard([reply] { reply->deleteLater(); });
  co_await tasks_.until([reply](TaskScope::Waker wake) {
    QObject::connect(reply, &QNetworkReply::finished, reply, std::move(wake));
  });

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Qt reports a 404 as an error too, so the status is checked first to give the caller "HTTP
  // status 404". It is 0 when no response came, and then the error below tells why.
  if (status != 0 && status / 100 != 2) co_return std::unexpected(QString("HTTP status %1").arg(status));
  if (reply->error() != QNetworkReply::NoError) co_return std::unexpected(reply->errorString());
  co_return HttpReply{status, reply->rawHeader("Content-Type"), reply->readAll()};
}

}  // namespace tarvikvpn
