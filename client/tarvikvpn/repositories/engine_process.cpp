#include "client/tarvikvpn/repositories/engine_process.h"

#include <QNetworkProxy>
#include <QProcess>
#include <QWebSocket>
#include <utility>

#include "client/common/debug_print.h"
#include "client/common/model_codec.h"
#include "client/tarvikvpn/host/native_host.h"
#include "client/tarvikvpn/repositories/windowless_start.h"

namespace tarvikvpn {
namespace {

using namespace std::chrono_literals;

constexpr Duration kReadyLimit = 5s;
constexpr Duration kReconnectDelay = 1s;

struct WindowsWebsocketData {
  QString type;
  json::value data;
  LENIENT_MODEL(WindowsWebsocketData, type, data);
};

}  // namespace

EngineProcess::EngineProcess(TaskScope& tasks, NativeHost& host, QString programPath)
    : host_(host),
      programPath_(std::move(programPath)),
      api_(tasks),
      ready_(tasks),
      readyLimit_(tasks.clock()),
      reconnect_(tasks.clock()) {}

EngineProcess::~EngineProcess() { kill(); }

Task<> EngineProcess::start() {
  if (!running() && launch()) {
    ready_.shut();
    readyLimit_.startOnce(kReadyLimit, [this] { ready_.open(); });
    openEventChannel();
  }
  return ready_.pass();
}

bool EngineProcess::launch() {
  const auto port = host_.unusedPort();
  if (!port) {
    debugPrint("engine start failed: no free port");
    return false;
  }
  auto process = std::make_unique<QProcess>(&owner_);
  // Nothing here reads the engine's lines; kept, they would only pile up in memory.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  startWithoutWindow(*process);
  process->start(programPath_, {"-http_addr", QString("127.0.0.1:%1").arg(*port), "-parent_process_id",
                                QString::number(host_.getMainProcessPid().value_or(0))});
  if (!process->waitForStarted()) {
    debugPrint("engine start failed: " + process->errorString());
    return false;
  }
  port_ = *port;
  process_ = process.release();
  QObject::connect(process_, &QProcess::finished, &owner_, [this] {
    forget();
    if (onExit) onExit();
  });
  return true;
}

void EngineProcess::kill() {
  if (!running()) return;
  process_->disconnect(&owner_);
  process_->kill();
  process_->waitForFinished();
  forget();
}

void EngineProcess::forget() {
  std::exchange(process_, nullptr)->deleteLater();
  dropEventChannel();
  reconnect_.stop();
  readyLimit_.stop();
  ready_.open();
}

Task<EngineReply> EngineProcess::post(EngineQuery query) {
  co_await ready_.pass();
  if (!running()) co_return std::unexpected(QString("the engine is not running"));
  co_return co_await api_.post(port_, std::move(query));
}

void EngineProcess::openEventChannel() {
  eventChannel_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &owner_);
  eventChannel_->setProxy(QNetworkProxy::NoProxy);
  QObject::connect(eventChannel_, &QWebSocket::connected, &owner_, [this] { ready_.open(); });
  QObject::connect(eventChannel_, &QWebSocket::textMessageReceived, &owner_,
                   [this](const QString& message) { dispatch(message); });

  const auto tryAgain = [this] {
    dropEventChannel();
    reconnect_.startOnce(kReconnectDelay, [this] { openEventChannel(); });
  };
  QObject::connect(eventChannel_, &QWebSocket::disconnected, &owner_, tryAgain);
  QObject::connect(eventChannel_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &owner_,
                   tryAgain);
  eventChannel_->open(QUrl(QString("ws://127.0.0.1:%1/api/notify").arg(port_)));
}

void EngineProcess::dropEventChannel() {
  if (!eventChannel_) return;
  eventChannel_->disconnect(&owner_);
  std::exchange(eventChannel_, nullptr)->deleteLater();
}

void EngineProcess::dispatch(const QString& message) {
  const auto event = readJsonText<WindowsWebsocketData>(message);
  if (event && onEvent) onEvent(event->type, event->data);
}

}  // namespace tarvikvpn
