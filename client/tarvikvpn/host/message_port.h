// A process-wide registry of named ports. Code on any thread, such as a file downloader's background worker,
// sends a list of values to a name; the port registered under it receives the list on its own thread. The
// registration is the port object: it ends when the port goes, and messages still under way are dropped.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace tarvikvpn {

class MessagePort {
 public:
  using Receiver = std::function<void(const QVariantList&)>;
  // What the registry holds of a port.
  struct Slot;

  // Receives on the thread of `context`, which must outlive the port. A second port of the same name
  // replaces the first.
  MessagePort(QString name, QObject* context, Receiver receive);
  ~MessagePort();
  MessagePort(const MessagePort&) = delete;
  MessagePort& operator=(const MessagePort&) = delete;

  // Safe on any thread. False when no port has the name; the message is then dropped.
  static bool send(const QString& name, QVariantList message);

 private:
  QString name_;
  std::shared_ptr<Slot> slot_;
};

}  // namespace tarvikvpn
