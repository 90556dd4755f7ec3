// The engine as a child process: its life, its event connection, and the way to its local API.
#pragma once

#include "client/tarvikvpn/api/windows_vpn_api.h"

class QProcess;
class QWebSocket;

namespace tarvikvpn {

class NativeHost;

class EngineProcess {
 public:
  EngineProcess(TaskScope& tasks, NativeHost& host, QString programPath);
  ~EngineProcess();

  // Does nothing while the engine runs. Ends when its events can be heard, or after 5 s.
  Task<> start();
  void kill();
  bool running() const { return process_ != nullptr; }

  // Waits for a start in progress. Fails without a request when no engine runs: its port may be anyone's.
  Task<EngineReply> post(EngineQuery query);

  std::function<void(const QString& type, const json::value& data)> onEvent;
  // The engine ended by itself.
  std::function<void()> onExit;

 private:
  bool launch();
  void openEventChannel();
  void dropEventChannel();
  void dispatch(const QString& message);
  void forget();

  NativeHost& host_;
  QString programPath_;
  WindowsVpnApi api_;
  quint16 port_ = 0;
  Gate ready_;
  Timer readyLimit_;
  Timer reconnect_;
  // Parent of the two below, which are given up from inside their own signals.
  QObject owner_;
  QProcess* process_ = nullptr;
  QWebSocket* eventChannel_ = nullptr;
};

}  // namespace tarvikvpn
