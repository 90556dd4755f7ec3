/*
 * Drives the app against a scripted engine: a real child process whose HTTP and WebSocket ends are
 * played by the test. Commands go out as HTTP requests, and results come back as events that carry
 * the id of the start they belong to. Time is a fake clock, so a timeout passes only when a test
 * advances it. endWaitOf ends a wait of the given length, and roundTrip makes sure that earlier
 * answers have been handled before a test claims that nothing happened.
 */
#include <QDir>

#include "client/common/model_codec.h"
#include "client/tarvikvpn/utils/util_file.h"
#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

using enum OstrelXStatus;

struct BridgeTest : AppTest {
  void startSignedIn() {
    start();
    signIn();
  }

  // A full round trip, after which the app has seen every earlier answer of the engine.
  void roundTrip() { finish(repositories().vpn.geoFileDownloaderInfo()); }

  // Keeps the order in which the engine saw the requests, so tests can compare the sequence of
  // starts and stops.
  QStringList tunnelRequests() const {
    QStringList paths;
    for (const SeenRequest& seen : engine.requests) {
      if (seen.path.contains("tun2socks") || seen.path.contains("connector")) paths += seen.path;
    }
    return paths;
  }
};

TEST_F(BridgeTest, StartsTheEngineAndPostsNothingUntilItsEventsCanBeHeard) {
  engine.acceptsWebSockets = false;
  root->start();
  // The first word is the process id, which differs from run to run, so it is left out.
  EXPECT_EQ(engineCommandLine().mid(1), (QStringList{"-http_addr", QString("127.0.0.1:%1").arg(engine.port()),
                                                     "-parent_process_id", "4321"}));
  clock.endWaitOf(1s);
  EXPECT_TRUE(engine.requests.isEmpty());
  EXPECT_TRUE(QDir(repositories().vpn.windowsAssetsPath()).exists());

  EXPECT_FALSE(blocs().vpn.state().killVpn);
  // With the event connection still refused, the app stops waiting after these further seconds and
  // initialisation ends without it.
  clock.advance(4s);
  finish(blocs().auth.whenInitialized());
  EXPECT_EQ(blocs().vpn.state().killVpn, true);

  // It keeps trying, also after a connection that was open.
  engine.acceptsWebSockets = true;
  // The first pass has no open connection to drop, the second drops the one made by the first. A
  // networkStatus of 1 means offline and 0 online, and each pass turns the state round.
  for (const bool online : {false, true}) {
    engine.dropWebSocket();
    eventually([&] {
      clock.advance(100ms);
      return engine.hasWebSocket();
    });
    engine.push(QString(R"({"type":"proxy_network_status_changed","data":{"networkStatus":%1}})")
                    .arg(online ? 0 : 1));
    EXPECT_EQ(blocs().vpn.state().online, online);
  }
}

TEST_F(BridgeTest, WithoutAnEngineAConnectFailsAndInitialisingTriesAgain) {
  // With the program moved away the start itself fails, and no request may go out to an engine
  // that is not there.
  QFile::rename(settings.enginePath, settings.enginePath + ".away");
  startSignedIn();
  EXPECT_FALSE(finish(blocs().auth.whenInitialized()));
  blocs().vpn.add(ConnectVPN{});
  waitForStatus(configError);
  EXPECT_TRUE(engine.requests.isEmpty());

  QFile::rename(settings.enginePath + ".away", settings.enginePath);
  blocs().auth.initialize();
  EXPECT_TRUE(finish(blocs().auth.whenInitialized()));
}

// Each start of the engine adds its process id to a list.
void countStarts(const AppSettings& settings, const QByteArray& beforeSleep = "") {
  // The shell replaces itself with sleep through exec and so keeps its process id: the id written
  // down is that of the running engine. The list is written before the .run file, so whoever has
  // seen the latter can count on the former.
  UtilFile::writePrivateFile(settings.enginePath, "#!/bin/sh\n" + beforeSleep +
                                                      "echo $$ >> \"$0.starts\"\n"
                                                      "echo $$ \"$@\" > \"$0.run\"\n"
                                                      "exec sleep 300\n");
  // A script must be readable as well as executable, because the shell has to open it.
  QFile::setPermissions(settings.enginePath, QFile::ReadOwner | QFile::ExeOwner);
}

QStringList starts(const AppSettings& settings) {
  // A file that does not exist yet counts as no starts, and the empty part after the last line
  // break is skipped.
  return UtilFile::readFileContent(settings.enginePath + ".starts")
      .value_or("")
      .split('\n', Qt::SkipEmptyParts);
}

TEST_F(BridgeTest, WhileAnEngineRunsNothingStartsAnother) {
  countStarts(settings);
  startSignedIn();
  const QString first = engineCommandLine().first();
  blocs().auth.initialize();
  EXPECT_TRUE(finish(blocs().auth.whenInitialized()));
  finish(repositories().vpn.init());

  // Only its end lets the next initialisation start one, whose line comes after any other.
  killEngine();
  eventually([&] { return !repositories().vpn.engineRunning(); });
  finish(blocs().auth.initialize());
  // Waits for two or more and then asks for exactly two, so an extra start from the earlier calls
  // would show up as a third line.
  eventually([&] { return starts(settings).size() >= 2; });
  EXPECT_EQ(starts(settings).value(0), first);
  EXPECT_EQ(starts(settings).size(), 2);
}

// Were its output a pipe that nobody reads, the engine would stop at the first full buffer.
TEST_F(BridgeTest, TheEnginesOutputIsDiscardedAndNeverHoldsItUp) {
  // A million bytes on each stream is far more than a pipe holds, so an unread pipe would block
  // the script before it writes .out. Inside $(...) standard output is a pipe of the substitution,
  // but $$ is still the id of the script itself, so readlink sees where the script's own output
  // goes.
  countStarts(settings,
              "head -c 1000000 /dev/zero | tr '\\0' x\n"
              "head -c 1000000 /dev/zero | tr '\\0' y >&2\n"
              "where=$(readlink /proc/$$/fd/1 /proc/$$/fd/2)\n"
              "echo \"$where\" > \"$0.out\"\n");
  startSignedIn();
  // Waits for the .run file, which the script writes after .out, so the latter is complete when it
  // is read.
  engineCommandLine();
  EXPECT_EQ(UtilFile::readFileContent(settings.enginePath + ".out"), "/dev/null\n/dev/null\n");
  EXPECT_FALSE(printed().contains("xxxx") || printed().contains("yyyy"));
}

TEST_F(BridgeTest, ConnectsAndDisconnects) {
  startSignedIn();
  const QString startId = beginConnect("a");
  reportResult(startId);
  // A failure that carries the id of another start must not touch this one.
  reportResult("older#@#1", R"("success":false)");
  clock.endWaitOf(500ms);
  waitForStatus(connected);
  EXPECT_EQ(
      engine.waitFor(kTunStart).body,
      QString(R"({"tunName":"OstrelXTun","tunIp":"10.0.86.10","tunGateway":"10.0.86.1","tunDns":"1.1.1.1",)"
              R"("socksPort":%1,"logLevel":"error"})")
          .arg(engine.port()));

  // The second disconnect finds nothing to stop: the list below has one stop of each kind. The
  // tunnel goes before the connector, the reverse of the order in which they were started.
  finish(repositories().vpn.disconnect());
  finish(repositories().vpn.disconnect());
  EXPECT_EQ(status(), disconnected);
  EXPECT_EQ(tunnelRequests(), (QStringList{kConnectorStart, kTunStart, kTunStop, kConnectorStop}));
}

TEST_F(BridgeTest, AConnectThatGivesUpLeavesNothingRunning) {
  startSignedIn();
  beginConnect("a");
  // This success belongs to another start, so the attempt goes on waiting and runs into its time
  // limit.
  reportResult("older#@#1");
  clock.endWaitOf(500ms);
  // With the 500 ms before it this makes 59.5 s, still within the limit; the next 500 ms reach 60
  // s, and the attempt fails. No tunnel was started, yet both stops are sent.
  clock.advance(59s);
  EXPECT_EQ(status(), connecting);
  clock.advance(500ms);
  waitForStatus(configError);
  EXPECT_EQ(tunnelRequests(), (QStringList{kConnectorStart, kTunStop, kConnectorStop}));

  engine.answers[kTunStart] = {.status = 500};
  reportResult(beginConnect("a"));
  // Forgets the start of the connector, so the list below begins with the tunnel's refused start.
  engine.requests.clear();
  clock.endWaitOf(500ms);
  waitForStatus(configError);
  EXPECT_EQ(tunnelRequests(), (QStringList{kTunStart, kTunStop, kConnectorStop}));
}

TEST_F(BridgeTest, ARefusedStartIsAConfigError) {
  startSignedIn();
  engine.answers[kConnectorStart] = Answer::refusal("", "already running");
  beginConnect("a");
  waitForStatus(configError);
}

TEST_F(BridgeTest, TheWaitOfASupersededAttemptNeverTouchesTheLiveConnection) {
  startSignedIn();
  beginConnect("a");
  roundTrip();
  connect("b");
  const StateLog log(blocs().vpn);
  const qsizetype stops = engine.count(kConnectorStop);
  // Longer than the 60 s that the first attempt would have waited, so its timer would have fired
  // by now.
  clock.advance(61s);
  roundTrip();
  for (const VpnState& state : log.states) EXPECT_EQ(state.status, connected);
  EXPECT_EQ(engine.count(kConnectorStop), stops);
}

TEST_F(BridgeTest, WhatAStartBringsUpAfterTheDisconnectIsStoppedAgain) {
  startSignedIn();
  for (const char* start : {kConnectorStart, kTunStart}) {
    // Each round counts its stops from zero.
    engine.requests.clear();
    // The answer is held back until the disconnect is done. The disconnect sends the first stop;
    // the second must follow once the late answer shows that something was started after all.
    engine.hold(start);
    reportResult(beginConnect("a"));
    // The tunnel is started only after this wait, while the connector's start goes out at once.
    if (start == kTunStart) clock.endWaitOf(500ms);
    engine.waitFor(start);
    finish(repositories().vpn.disconnect());
    engine.release(start);
    engine.waitFor(kConnectorStop, 2);
    roundTrip();
    EXPECT_EQ(status(), disconnected);
  }
}

TEST_F(BridgeTest, ALateAnswerToAnOldStartDoesNotStopTheNewAttempt) {
  startSignedIn();
  engine.hold(kConnectorStart);
  beginConnect("a");
  const QString startId = beginConnect("b");
  engine.release(kConnectorStart);
  reportResult(startId);
  clock.endWaitOf(500ms);
  waitForStatus(connected);
  // A second stop would mean that the late answer to the start of a had ended the attempt for b as
  // well.
  EXPECT_EQ(engine.count(kConnectorStop), 1);
}

TEST_F(BridgeTest, AFailedStopSkipsNeitherTheOtherNorTheEndOfTheTrafficPoll) {
  startSignedIn();
  connect("a");
  // The tunnel's stop fails, but the connector's must still be sent, which the wait below checks.
  engine.answers[kTunStop] = {.status = 500};
  blocs().vpn.add(DisconnectVPN{});
  engine.waitFor(kConnectorStop);
  clock.endWaitOf(200ms);
  // Together with the 200 ms before it this makes 3.8 s, and the state is still disconnecting; the
  // next 200 ms complete 4 s and end it.
  clock.advance(3600ms);
  EXPECT_EQ(status(), disconnecting);
  clock.advance(200ms);
  EXPECT_EQ(status(), disconnected);

  engine.waitFor("/api/query_proxy_traffic_stats", 4);
  // Time enough for more queries, had the poll gone on; the count must stay at 4.
  clock.advance(5s);
  roundTrip();
  EXPECT_EQ(engine.count("/api/query_proxy_traffic_stats"), 4);
}

TEST_F(BridgeTest, TheEnginesEndIsNoticed) {
  startSignedIn();
  connect("a");
  EXPECT_EQ(tray.icon, "assets/ico/win_tray_connected.ico");
  killEngine();
  waitForStatus(disconnected);
  EXPECT_EQ(tray.icon, "assets/ico/win_tray_disconnected.ico");
  EXPECT_FALSE(repositories().vpn.engineRunning());
}

TEST_F(BridgeTest, TheEnginesEndFailsARunningConnect) {
  startSignedIn();
  beginConnect("a");
  killEngine();
  waitForStatus(configError);
  // Goes past the time limit of the attempt, which must not change a state that the engine's end
  // has already settled.
  clock.advance(61s);
  EXPECT_EQ(status(), configError);
}

TEST_F(BridgeTest, OddEventsAreIgnoredButAnUnreadableResultDisconnects) {
  startSignedIn();
  connect("a");
  // In turn a number above the known ones, one below them, a fraction in form though whole in
  // value, and data that is no object.
  for (const char* data :
       {R"({"networkStatus":3})", R"({"networkStatus":-1})", R"({"networkStatus":1.0})", "1"}) {
    engine.push(QString(R"({"type":"proxy_network_status_changed","data":%1})").arg(data));
  }
  for (const char* message : {"[]", "{", R"({"type":"other"})"}) engine.push(message);
  EXPECT_TRUE(blocs().vpn.state().online && blocs().vpn.state().localOnline && status() == connected);

  // Here success is a number instead of a boolean. Unlike the odd events above, a result that
  // cannot be read ends the live connection.
  reportResult("a", R"("success":1)");
  waitForStatus(disconnected);
}

TEST_F(BridgeTest, ServicesReportRefusalsAndFailures) {
  start();
  VpnRepository& bridge = repositories().vpn;
  for (const Answer& answer : {Answer{}, Answer::refusal(""), Answer{.status = 422}}) {
    for (const char* path : {"/api/logger_service_start", "/api/logger_service_add_log",
                             "/api/proxy_group_stat_monitor_start"}) {
      engine.answers[path] = answer;
    }
    // Worked out from the answer itself, so the same three checks serve for accepted and refused
    // calls. An empty string from the bridge means that there was no error.
    const bool accepted = answer.status == 200 && answer.body.contains("true");
    EXPECT_EQ(finish(bridge.startLoggerService({})).isEmpty(), accepted);
    EXPECT_EQ(finish(bridge.sendLog({})).isEmpty(), accepted);
    EXPECT_EQ(finish(bridge.startProxyGroupStatMonitor({})).isEmpty(), accepted);
  }
  engine.answers["/api/geo_file_downloader_info"] = Answer::success(R"([{"name":"geoip","ver":"3"},{}])");
  // The list comes back as text for display, without the quotes of JSON, and an entry without
  // fields is kept.
  EXPECT_EQ(finish(bridge.geoFileDownloaderInfo()), "[{name: geoip, ver: 3}, {}]");
}

// The engine seeds what it finds of them in its own store; a comma in the folder does not split them.
TEST_F(BridgeTest, AllThreeSeedFilesAreSentWhetherTheyExistOrNot) {
  const QString folder = repositories().vpn.windowsAssetsPath();
  // Only this one of the three exists, and it is written before the engine starts.
  UtilFile::writePrivateFile(folder + "/geosite.dat", "");
  startSignedIn();
  const json::value paths = engine.waitFor("/api/geo_file_downloader_start").json().at("assetFilePaths");
  EXPECT_EQ(paths,
            writeJson(QStringList{folder + "/geoip.dat", folder + "/geosite.dat", folder + "/iran.dat"}));
}

TEST_F(BridgeTest, ClosingHidesTheWindowAndTheTraysExitKillsTheEngine) {
  start();
  window.listener->onWindowClose();
  EXPECT_FALSE(window.visible);
  tray.listener->onTrayIconMouseDown();
  EXPECT_TRUE(window.visible);

  // Taken while the engine runs, for the path is needed after its end.
  const QString process = "/proc/" + engineCommandLine().first();
  ASSERT_EQ(tray.menu, (QList<TrayMenuItem>{{"exit_app", "Exit App"}}));
  tray.listener->onTrayMenuItemClick(tray.menu.first());
  // Checked without any wait: the engine must be dead, and collected by its parent, before the
  // click's handler returns, as an ended process keeps its entry in /proc until then.
  EXPECT_FALSE(QFile::exists(process));
  EXPECT_TRUE(window.destroyed && tray.icon.isEmpty());

  // Without a tray icon a hidden window could not be brought back, so closing must really close
  // it. The app is built anew because it settles this when it starts.
  tray.available = false;
  recreate();
  start();
  EXPECT_FALSE(window.preventClose);
}

}  // namespace
}  // namespace tarvikvpn::testing
