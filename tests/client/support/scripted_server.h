// An HTTP and WebSocket server on the test's own event loop, which plays the service or the engine.
#pragma once

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QWebSocketServer>

#include "client/common/json.h"

class QWebSocket;

namespace tarvikvpn::testing {

struct Answer {
  QString body = R"({"success":true})";
  int status = 200;
  QByteArray contentType = "application/json";

  static Answer success(const QString& data);
  static Answer refusal(const QString& code, const QString& message = "refused");
};

struct SeenRequest {
  QString path;
  QString head;  // In lower case.
  QString body;

  json::value json() const { return parseJson(body).value(); }
};

class ScriptedServer {
 public:
  ScriptedServer();

  quint16 port() const { return server_.serverPort(); }
  QString url() const;

  // By path; any other path gets a bare success.
  QHash<QString, Answer> answers;
  // Leaves requests for this path unanswered until `release`.
  void hold(const QString& path) { held_[path]; }
  void release(const QString& path);

  QList<SeenRequest> requests;
  qsizetype count(const QString& path) const;
  // Waits for the `number`th request for this path.
  SeenRequest waitFor(const QString& path, qsizetype number = 1) const;

  bool acceptsWebSockets = true;
  // Sends a message to the WebSocket client, and waits until that has handled it.
  void push(const QString& message);
  bool hasWebSocket() const { return !webSocket_.isNull(); }
  void dropWebSocket();

 private:
  void serve(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const QString& path);

  QTcpServer server_;
  QWebSocketServer upgrader_{"", QWebSocketServer::NonSecureMode};
  QPointer<QWebSocket> webSocket_;
  QHash<QString, QList<QPointer<QTcpSocket>>> held_;
};

// An address at which nothing listens.
inline constexpr char kDeadServer[] = "http://127.0.0.1:1";

}  // namespace tarvikvpn::testing
