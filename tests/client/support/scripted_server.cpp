/*
 * Answers HTTP requests on a local port with what a test has set for each path, and passes web
 * socket requests on to an upgrader. A request is noted in `requests` once it has arrived whole,
 * then answered or held until `release`. Tests wait for requests by path and number, and push
 * messages to the latest web socket. All of this happens on the event loop, so a test must let it
 * run.
 */
#include "tests/client/support/scripted_server.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QWebSocket>
#include <algorithm>

#include "tests/client/support/event_loop.h"

namespace tarvikvpn::testing {

Answer Answer::success(const QString& data) { return {R"({"success":true,"data":)" + data + '}'}; }

Answer Answer::refusal(const QString& code, const QString& message) {
  return {QString(R"({"success":false,"errorCode":"%1","errorMessage":"%2"})").arg(code, message)};
}

ScriptedServer::ScriptedServer() {
  server_.listen(QHostAddress::LocalHost);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    QTcpSocket* socket = server_.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, &server_, [this, socket] { serve(socket); });
  });
  QObject::connect(&upgrader_, &QWebSocketServer::newConnection, &server_, [this] {
    webSocket_ = upgrader_.nextPendingConnection();
    webSocket_->setParent(&upgrader_);
  });
}

QString ScriptedServer::url() const { return QString("http://127.0.0.1:%1").arg(port()); }

void ScriptedServer::serve(QTcpSocket* socket) {
  // Peeking leaves the bytes in place until the request is whole, and lets the upgrader read the
  // handshake itself.
  const QByteArray pending = socket->peek(socket->bytesAvailable());
  const qsizetype headSize = pending.indexOf("\r\n\r\n") + 4;
  // Without the blank line, `indexOf` gives -1 and the size is 3, so more data is awaited.
  if (headSize < 4) return;
  const QString head = pending.first(headSize).toLower();
  if (head.contains("upgrade: websocket")) {
    // The frames that follow must not be read as HTTP here.
    socket->disconnect(&server_);
    if (!acceptsWebSockets) return socket->close();
    return upgrader_.handleConnection(socket);
  }

  // Without a length header the capture is empty and counts as 0, so the request ends with its
  // head.
  const qsizetype size =
      headSize + QRegularExpression(R"(content-length: (\d+))").match(head).captured(1).toInt();
  if (pending.size() < size) return;
  const QString path = pending.split(' ').at(1);
  requests.append({path, head, socket->read(size).sliced(headSize)});
  // Already noted above, so a test can wait for a held request before it releases it.
  if (held_.contains(path)) return held_[path].append(socket);
  answer(socket, path);
}

void ScriptedServer::answer(QTcpSocket* socket, const QString& path) {
  // Looked up only now: a held request gets what is set at its release, and an unset path gets a
  // default answer.
  const Answer given = answers.value(path);
  const QByteArray body = given.body.toUtf8();
  socket->write("HTTP/1.1 " + QByteArray::number(given.status) +
                " Scripted\r\nContent-Type: " + given.contentType +
                "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

void ScriptedServer::release(const QString& path) {
  for (const auto& socket : held_.take(path)) {
    if (socket) answer(socket, path);
  }
}

qsizetype ScriptedServer::count(const QString& path) const {
  return std::ranges::count(requests, path, &SeenRequest::path);
}

SeenRequest ScriptedServer::waitFor(const QString& path, qsizetype number) const {
  SCOPED_TRACE(path.toStdString());
  eventually([&] { return count(path) >= number; });
  // The predicate counts down to the wanted match: for 2, the first makes it 1 and the second 0.
  // The wait above ensures that there is one.
  return *std::ranges::find_if(requests,
                               [&](const SeenRequest& seen) { return seen.path == path && --number == 0; });
}

void ScriptedServer::push(const QString& message) {
  eventually([&] { return hasWebSocket(); });
  // Frames arrive in order, so the pong shows that the client has already received the message
  // sent before the ping.
  const QSignalSpy pongs(webSocket_.get(), &QWebSocket::pong);
  webSocket_->sendTextMessage(message);
  webSocket_->ping();
  eventually([&] { return !pongs.isEmpty(); });
}

void ScriptedServer::dropWebSocket() { delete webSocket_; }

}  // namespace tarvikvpn::testing
