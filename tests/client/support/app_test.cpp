/*
 * Builds the app on scripted servers and fake hosts, and gives tests short steps for signing in,
 * connecting and reporting engine results. The constructor writes a shell script as the engine,
 * sets the sign-in reply and creates the root, which `start` then sets going. Commands go to the
 * blocs, the requests they cause are awaited on the scripted engine, and results return through
 * its web socket. The clock does not move by itself, so a step must end the waits that the app
 * makes on it.
 */
#include "tests/client/support/app_test.h"

#include <QLoggingCategory>
#include <QProcess>

#include "client/tarvikvpn/utils/util_file.h"

namespace tarvikvpn::testing {
namespace {

QString developmentLog;

// A message of another type than debug, info included, fails the running test.
void collectPrint(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg) ADD_FAILURE() << message.toStdString();
  developmentLog += message + '\n';
}

api::Group sampleGroup(const QString& id, const QString& country, qint64 memberLevel = 0) {
  return {.id = id,
          .name = "Group " + id,
          .code = id.toUpper(),
          .param = "param-" + id,
          .flag = "flag-" + id,
          .country = country,
          .memberLevel = memberLevel};
}

}  // namespace

api::UserLoginResponse sampleReply() {
  return {
      .userConfig = {.authorization = kSessionToken,
                     .accountId = "42",
                     .memberLevel = 5,
                     .username = "ada@example.org"},
      .appConfig = {.statusIntervalSeconds = 900, .routers = QStringList{"https://router.example"}},
      .groups = {{.list = {sampleGroup("a", "X"), sampleGroup("b", "Y"), sampleGroup("c", "X"),
                           sampleGroup("secret", "Z", 9999)}}},
      .deviceId = "device-1",
  };
}

AppTest::AppTest()
    : settings{.apiBaseUrls = {service.url()},
               .networkCheckUrls = {"https://one.example/generate_204", "http://two.example/ncsi.txt"},
               .proxyCheckUrl = service.url() + "/page",
               .enginePath = folder.filePath("engine"),
               .dataDir = folder.filePath("data, with a comma"),
               .profileDir = folder.filePath("profile")},
      previousHandler_(qInstallMessageHandler(collectPrint)) {
  developmentLog.clear();
  QLoggingCategory::setFilterRules("tarvik.debug=true");
  // The script notes its process id and arguments in a file beside it. `exec` keeps that id for
  // `sleep`, so `killEngine` hits the process that the app started.
  UtilFile::writePrivateFile(settings.enginePath, "#!/bin/sh\necho $$ \"$@\" > \"$0.run\"\nexec sleep 300\n");
  QFile::setPermissions(settings.enginePath, QFile::ReadOwner | QFile::ExeOwner);
  native.port = engine.port();
  serve(sampleReply());
  recreate();
}

AppTest::~AppTest() {
  // The app ends while the handler is still in place, so messages from its shutdown are checked
  // too.
  root.reset();
  qInstallMessageHandler(previousHandler_);
}

void AppTest::recreate() {
  // The old app must be gone before the new one opens the same profile; the assignment alone would
  // build the new one first.
  root.reset();
  root = std::make_unique<AppRoot>(settings, AppHosts{clock, native, window, tray, overlay, ads});
}

void AppTest::start() {
  root->start();
  finish(blocs().auth.whenInitialized());
}

void AppTest::serve(const api::UserLoginResponse& reply) {
  for (const char* path : {kLogin, kData, "/api/v1.0/guestLogin"})
    service.answers[path] = Answer::success(reply.toJson());
}

void AppTest::signIn() { ASSERT_TRUE(finish(blocs().auth.login("ada@example.org", kPassword, {}))); }

QString AppTest::beginConnect(const QString& groupId) {
  // Earlier attempts have left their own requests, so this one is found by number: after two
  // starts, the third is awaited.
  const qsizetype earlier = engine.count(kConnectorStart);
  const bool mustDisconnect = status() != OstrelXStatus::disconnected;
  blocs().vpn.add(ConnectVPN{blocs().app.state().fingerprint, sampleGroup(groupId, "")});
  // From a status other than disconnected, the app first waits 200 ms on the clock, which stands
  // still until moved here.
  if (mustDisconnect) clock.endWaitOf(200ms);
  return toQString(engine.waitFor(kConnectorStart, earlier + 1).json().at("startId").as_string());
}

void AppTest::reportResult(const QString& startId, const QString& outcome) {
  // `%3` stands outside quotes because `outcome` is raw JSON members, not a string.
  engine.push(QString(R"({"type":"proxy_connector_connect_finished",
                          "data":{"startId":"%1","nodes":[{"id":"n1","config":"%2"}],%3}})")
                  .arg(startId, kNodeConfig, outcome));
}

void AppTest::connect(const QString& groupId) {
  reportResult(beginConnect(groupId));
  clock.endWaitOf(500ms);
  waitForStatus(OstrelXStatus::connected);
}

void AppTest::waitForStatus(OstrelXStatus expected, std::source_location caller) {
  eventually([&] { return status() == expected; }, caller);
}

QStringList AppTest::engineCommandLine() const {
  QString line;
  eventually([&] {
    // The file may not exist yet or be half written; the newline that `echo` puts last marks it as
    // complete.
    return (line = UtilFile::readFileContent(settings.enginePath + ".run").value_or("")).endsWith('\n');
  });
  return line.trimmed().split(' ');
}

void AppTest::killEngine() const {
  QProcess::execute("sh", {"-c", "kill -9 " + engineCommandLine().first()});
}

QString AppTest::printed() { return developmentLog; }

}  // namespace tarvikvpn::testing
