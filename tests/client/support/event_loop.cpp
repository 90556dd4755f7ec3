/*
 * Gives tests an application object and a wait that runs the event loop until a condition holds,
 * or throws after 30 seconds with the caller's place.
 */
#include "tests/client/support/event_loop.h"

#include <QCoreApplication>
#include <QTest>
#include <stdexcept>
#include <string>

namespace tarvikvpn::testing {

EventLoop::EventLoop() {
  if (QCoreApplication::instance()) return;
  // Qt refers to these as long as the application lives, so they must outlast this constructor.
  static char name[] = "test";
  static char* arguments[] = {name};
  static int count = 1;
  // Never destroyed: at exit, Qt's own statics may go first.
  new QCoreApplication(count, arguments);
}

void eventually(const std::function<bool()>& condition, std::source_location caller) {
  if (QTest::qWaitFor(condition, 30000)) return;
  throw std::runtime_error(std::string("waited in vain at ") + caller.file_name() + ':' +
                           std::to_string(caller.line()));
}

}  // namespace tarvikvpn::testing
