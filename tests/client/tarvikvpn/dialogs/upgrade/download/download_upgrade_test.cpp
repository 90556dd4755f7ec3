/*
 * Checks the path of a download report from a background thread to the screen's side.
 * DownloadUpgrade::downloadCallback runs on a worker thread and finds its receiver through the
 * port name alone. MessagePort then runs the handler on the thread of the object it was given.
 * That takes a running event loop, which is why the tests wait with eventually() or call
 * processEvents() before they look at what came in.
 */
#include "client/tarvikvpn/dialogs/upgrade/download/download_upgrade.h"

#include <QThread>
#include <thread>

#include "client/tarvikvpn/host/message_port.h"
#include "tests/client/support/event_loop.h"

namespace tarvikvpn::testing {
namespace {

// Stands for the file downloader: it reports a task's progress from a thread of its own, as the real one
// does from its background context.
void downloadInBackground(const QString& task, std::initializer_list<int> steps) {
  std::thread worker([&] {
    for (const int progress : steps)
      DownloadUpgrade::downloadCallback(task, progress < 100 ? 2 : 3, progress);
  });
  // Joining keeps the captured references valid for the worker, and means that every report has
  // been made by the time this returns.
  worker.join();
}

class DownloadUpgradeTest : public ::testing::Test {
 protected:
  EventLoop loop;
  QObject interface;
  QList<QVariantList> received;
  QList<QThread*> threads;
};

TEST_F(DownloadUpgradeTest, ReportsReachTheRegisteredPortOnItsThreadAndAreDroppedWithoutOne) {
  downloadInBackground("early", {10});
  {
    MessagePort port(DownloadUpgrade::kDownloaderPort, &interface, [&](const QVariantList& message) {
      received << message;
      threads << QThread::currentThread();
    });
    downloadInBackground("t1", {0, 50, 100});
    eventually([&] { return received.size() == 3; });
    EXPECT_EQ(received, (QList<QVariantList>{{"t1", 2, 0}, {"t1", 2, 50}, {"t1", 3, 100}}));
    EXPECT_EQ(threads, QList<QThread*>(3, interface.thread()));

    // A report under way when the port goes is dropped.
    downloadInBackground("late", {20});
  }
  // Gives a report still queued from the closed port its chance to run, so that the count of 3
  // proves it was dropped.
  QCoreApplication::processEvents();
  downloadInBackground("after", {30});
  QCoreApplication::processEvents();
  EXPECT_EQ(received.size(), 3);
  EXPECT_FALSE(MessagePort::send(DownloadUpgrade::kDownloaderPort, {}));
}

TEST_F(DownloadUpgradeTest, AnOlderPortOfTheSameNameLeavesTheNewerInPlace) {
  auto first = std::make_unique<MessagePort>(DownloadUpgrade::kDownloaderPort, &interface,
                                             [&](const QVariantList&) { ADD_FAILURE() << "the old port"; });
  MessagePort second(DownloadUpgrade::kDownloaderPort, &interface,
                     [&](const QVariantList& message) { received << message; });
  // The older port goes while the newer holds the name; its destructor must not take that name
  // away.
  first.reset();
  downloadInBackground("t", {100});
  eventually([&] { return received.size() == 1; });
}

}  // namespace
}  // namespace tarvikvpn::testing
