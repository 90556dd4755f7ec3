/*
 * Passes messages between threads through a locked map from port names to shared slots. A port
 * puts its slot in when made and takes it out when destroyed; a send finds the slot and queues the
 * call on the context's thread.
 */
#include "client/tarvikvpn/host/message_port.h"

#include <QHash>
#include <QMetaObject>
#include <mutex>

namespace tarvikvpn {

struct MessagePort::Slot {
  QObject* context;
  Receiver receive;
};

namespace {

struct Registry {
  std::mutex mutex;
  QHash<QString, std::shared_ptr<MessagePort::Slot>> ports;
};

Registry& registry() {
  // Never deleted, so a port destroyed during process exit still finds a live mutex.
  static Registry* const instance = new Registry;
  return *instance;
}

}  // namespace

MessagePort::MessagePort(QString name, QObject* context, Receiver receive)
    : name_(std::move(name)), slot_(std::make_shared<Slot>(context, std::move(receive))) {
  const std::scoped_lock lock(registry().mutex);
  registry().ports.insert(name_, slot_);
}

MessagePort::~MessagePort() {
  const std::scoped_lock lock(registry().mutex);
  const auto entry = registry().ports.constFind(name_);
  // A later port may have taken the name, and its entry must survive this one's end.
  if (entry != registry().ports.cend() && *entry == slot_) registry().ports.erase(entry);
}

bool MessagePort::send(const QString& name, QVariantList message) {
  std::shared_ptr<Slot> slot;
  {
    const std::scoped_lock lock(registry().mutex);
    slot = registry().ports.value(name);
  }
  if (!slot) return false;
  QMetaObject::invokeMethod(
      slot->context,
      [weak = std::weak_ptr(slot), message = std::move(message)] {
        // The queued call holds only a weak reference, so it does not keep a destroyed port's slot
        // alive.
        if (const auto receiver = weak.lock()) receiver->receive(message);
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace tarvikvpn
