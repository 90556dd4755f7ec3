// The whole app in its window, for tests with the real engine. Each line of standard input is a JSON array of
// a Driver's operation and its arguments, and is answered with one line: {"value": ...} or {"error": "..."}.
// The end of the input ends the app, with a code other than 0 if Qt or QML has warned.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>
#include <string>
#include <thread>

#include "client/tarvikvpn/host/system_host.h"
#include "tests/client/support/fake_hosts.h"
#include "tests/client/tarvikvpn/ui/driver.h"

namespace tarvikvpn::testing {
namespace {

QJsonValue obey(Driver& ui, const QStringList& words) {
  const QString operation = words.value(0);
  const QString path = words.value(1);
  if (operation == "text") return ui.text(path);
  if (operation == "shows") return ui.shows(path);
  if (operation == "click") {
    ui.click(path);
  } else if (operation == "type") {
    ui.type(path, words.value(2));
  } else if (operation == "wait_for_text") {
    ui.waitForText(path, words.value(2));
  } else if (operation == "wait_for_routes") {
    ui.waitForRoutes(words.mid(1));
  } else {
    throw std::runtime_error("no such operation");
  }
  return {};
}

QByteArray answer(Driver& ui, const std::string& line) {
  QJsonObject reply;
  try {
    reply["value"] = obey(ui, QJsonDocument::fromJson(line.c_str()).toVariant().toStringList());
  } catch (const std::runtime_error& error) {
    reply["error"] = error.what();
  }
  return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

void run() {
  const Gui gui;
  const WarningsFail warnings;
  SystemClock clock;
  SystemHost native;
  FakeTray tray;
  NoAdsPlugin ads;
  App app(AppSettings::load().value(), {clock, native, tray, ads});
  Driver ui(app);
  app.start();

  // Lines are read on a thread of their own, as Windows cannot watch standard input from the event loop, and
  // each is obeyed on the app's thread. GoogleTest reports warnings on standard output, so the answers carry
  // a mark.
  std::thread input([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      QMetaObject::invokeMethod(
          qApp,
          [&ui, line] {
            const QByteArray reply = answer(ui, line);
            std::cout << "=> " << reply.toStdString() << std::endl;
          },
          Qt::BlockingQueuedConnection);
    }
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(); }, Qt::QueuedConnection);
  });
  QCoreApplication::exec();
  // Blocked in a read, unless the input has ended; the end of the program ends it.
  input.detach();
}

}  // namespace
}  // namespace tarvikvpn::testing

int main() {
  tarvikvpn::testing::run();
  return testing::Test::HasFailure() ? 1 : 0;
}
