// The app's logic without a window, for tests with the real engine. Each line of standard input is a command,
// answered with one line of JSON that holds the state. The end of the input ends the app.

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
                   {"latencies", latencies},
                   {"status", kStatusNames[std::to_underlying(vpn.status)]},
                   {"connectError", jsonString(vpn.connectError.code)},
                   {"downlinkRate", vpn.windowsNetworkSpeed.downlink},
                   {"downlinkTotal", vpn.lastWindowsNetworkSpeed.downlink}});
}

// Any other word only asks for the state.
void obey(AppBlocs& blocs, const QStringList& words) {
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
    obey(root.blocs, QString::fromStdString(line).split(' '));
    std::cout << stateOf(root).toStdString() << std::endl;
  });
  return QCoreApplication::exec();
}

}  // namespace
}  // namespace tarvikvpn::testing

int main(int argc, char** argv) {
  const QCoreApplication application(argc, argv);
  return tarvikvpn::testing::run();
}
