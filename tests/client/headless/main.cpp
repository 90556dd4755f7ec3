// The app's logic without a window, for tests with the real engine. Each line of standard input is a command,
// answered with one line of JSON that holds the state; "outcomes" has the result of each finished command
// that has one. The end of the input ends the app.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <iostream>
#include <string>

#include "client/common/model_codec.h"
#include "client/tarvikvpn/host/system_host.h"
#include "client/tarvikvpn/root/app_root.h"
#include "tests/client/support/fake_hosts.h"

namespace tarvikvpn::testing {
namespace {

// What the commands that run in the background have ended with, by command.
json::object outcomes;

Task<> note(const char* command, Task<bool> done) { outcomes[command] = co_await std::move(done); }

Task<bool> checkStatus(AppRoot& root) {
  const auto authorization = root.repositories.preferences.authorization();
  co_return authorization&& co_await root.repositories.auth.checkStatus(root.blocs.app.state().fingerprint,
                                                                        *authorization);
}

Task<bool> registerAccount(AppRoot& root, QString code, QString password) {
  RegisterCubit& form = root.blocs.registration;
  form.setVerificationCode(code);
  if (!co_await form.checkVerifyCode()) co_return false;
  form.setPassword(password);
  form.setRePassword(password);
  co_await form.registerAccount();
  co_return form.state().registerFailure.code.isEmpty();
}

Task<bool> resetPassword(AppRoot& root, QString code, QString password) {
  ResetCubit& form = root.blocs.reset;
  form.setVerificationCode(code);
  if (!co_await form.checkVerifyCode()) co_return false;
  form.setPassword(password);
  form.setRePassword(password);
  co_await form.changePassword(false);
  co_return form.state().resetFailure.code.isEmpty();
}

// The app keeps no connect results for later; this one is given one, and uploads it after 30 s. It waits in
// a scope of its own, which ends its waits before the repository goes, as the root does with its own.
struct PendingResults {
  PendingResults(AppRoot& root, SystemHost& native)
      : tasks(root.tasks.clock()),
        stat(tasks, native, root.repositories.vpn, root.settings,
             QList<ConnectResultModel>{{.startId = "headless#@#1", .errorCode = "", .success = true}}) {}
  ~PendingResults() { tasks.cancel(); }

  TaskScope tasks;
  StatRepository stat;
};
std::unique_ptr<PendingResults> pendingResults;

void uploadAConnectResult(AppRoot& root, SystemHost& native) {
  pendingResults = std::make_unique<PendingResults>(root, native);
  const api::AppConfig& config = root.blocs.app.state().appConfig;
  pendingResults->stat.setup(root.repositories.preferences.authorization().value_or(""),
                             root.blocs.app.state().fingerprint, config.appStatUrl, "");
}

QString stateOf(AppRoot& root) {
  constexpr const char* kStatusNames[] = {"connecting", "connected", "disconnected", "disconnecting",
                                          "configError"};
  const VpnState& vpn = root.blocs.vpn.state();
  const LocationState& locations = root.blocs.locations.state();
  json::object latencies;
  for (const api::Group& group : locations.groups) {
    const ServerGroupInfo info = locations.queryServerGroupInfo(group.id).value_or(ServerGroupInfo{});
    latencies[jsonString(group.id)] = info.pingValues.isEmpty() ? json::value() : info.minRtt();
  }
  return jsonText({{"route", jsonString(root.initialRoute())},
                   {"username", writeJson(root.blocs.user.state().userConfig.username)},
                   {"role", writeJson(root.blocs.user.state().userConfig.accountRole)},
                   {"outcomes", outcomes},
                   {"latencies", latencies},
                   {"status", kStatusNames[std::to_underlying(vpn.status)]},
                   {"connectError", jsonString(vpn.connectError.code)},
                   {"downlinkRate", vpn.windowsNetworkSpeed.downlink},
                   {"downlinkTotal", vpn.lastWindowsNetworkSpeed.downlink}});
}

// Any other word only asks for the state.
void obey(AppRoot& root, SystemHost& native, const QStringList& words) {
  AppBlocs& blocs = root.blocs;
  if (words[0] == "login") {
    blocs.login.setEmail(words.value(1));
    blocs.login.setPassword(words.value(2));
    blocs.login.login();
  } else if (words[0] == "connect") {
    for (const api::Group& group : QList(blocs.locations.state().groups)) {
      if (group.id == words.value(1)) blocs.vpn.add(ConnectVPN{blocs.app.state().fingerprint, group});
    }
  } else if (words[0] == "disconnect") {
    blocs.vpn.add(DisconnectVPN{});
  } else if (words[0] == "guest") {
    blocs.auth.handleFastLogin();
  } else if (words[0] == "status") {
    note("status", checkStatus(root));
  } else if (words[0] == "register_send") {
    blocs.registration.setEmail(words.value(1));
    note("register_send", blocs.registration.turnOnTime(false));
  } else if (words[0] == "register") {
    note("register", registerAccount(root, words.value(1), words.value(2)));
  } else if (words[0] == "reset_send") {
    blocs.reset.setEmail(words.value(1));
    note("reset_send", blocs.reset.turnOnTime(false));
  } else if (words[0] == "reset") {
    note("reset", resetPassword(root, words.value(1), words.value(2)));
  } else if (words[0] == "ad_event") {
    root.repositories.stat.uploadAdInfo("ad_click", "", words.value(1));
  } else if (words[0] == "upload_connect_result") {
    uploadAConnectResult(root, native);
  }
}

int run() {
  SystemClock clock;
  SystemHost native;
  FakeWindow window;
  FakeTray tray;
  FakeOverlay overlay;
  NoAdsPlugin ads;
  AppRoot root(AppSettings::load().value(), {clock, native, window, tray, overlay, ads});
  const auto home = root.createHomeCubit();
  root.start();

  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) return QCoreApplication::quit();
    obey(root, native, QString::fromStdString(line).split(' '));
    std::cout << stateOf(root).toStdString() << std::endl;
  });
  const int code = QCoreApplication::exec();
  pendingResults.reset();
  return code;
}

}  // namespace
}  // namespace tarvikvpn::testing

int main(int argc, char** argv) {
  const QCoreApplication application(argc, argv);
  return tarvikvpn::testing::run();
}
