// A fixture with the app's whole logic, between a scripted service and a scripted engine, on a fake clock.
// The engine's process is real but only sleeps: its port is the scripted engine's.
#pragma once

#include <QTemporaryDir>

#include "client/tarvikvpn/root/app_root.h"
#include "tests/client/support/event_loop.h"
#include "tests/client/support/fake_clock.h"
#include "tests/client/support/fake_hosts.h"
#include "tests/client/support/scripted_server.h"

namespace tarvikvpn::testing {

using namespace std::chrono_literals;

inline constexpr char kSessionToken[] = "s3ssion-t0ken";
inline constexpr char kPassword[] = "hunter2-pass";
inline constexpr char kNodeConfig[] = "n0de-credentials";

inline constexpr char kLogin[] = "/api/v1.0/login";
inline constexpr char kData[] = "/api/v1.0/data";
inline constexpr char kConnectorStart[] = "/api/proxy_connector_start";
inline constexpr char kConnectorStop[] = "/api/proxy_connector_stop";
inline constexpr char kTunStart[] = "/api/tun2socks_start";
inline constexpr char kTunStop[] = "/api/tun2socks_stop";

// Groups "a" and "c" in country X, "b" in Y, and "secret" for testers only.
api::UserLoginResponse sampleReply();

// Collects a holder's states from now on.
template <class State>
struct StateLog : QObject {
  explicit StateLog(const StateHolder<State>& holder) {
    holder.listen(this, [this](const State&, const State& current) { states += current; });
  }
  QList<State> states;
};

class AppTest : public ::testing::Test {
 protected:
  AppTest();
  ~AppTest() override;

  AppBlocs& blocs() { return root->blocs; }
  AppRepositories& repositories() { return root->repositories; }
  PreferencesRepository& preferences() { return root->repositories.preferences; }
  OstrelXStatus status() { return blocs().vpn.state().status; }

  // Ends the app and makes a new one on the same profile, not yet started.
  void recreate();
  // Starts the app and waits for its initialisation.
  void start();
  // The reply of every sign-in and refresh from now on.
  void serve(const api::UserLoginResponse& reply);
  void signIn();

  // Gives the command, and the start id once the engine has been asked.
  QString beginConnect(const QString& groupId);
  // Has the engine report on an attempt; `outcome` are further members of the result.
  void reportResult(const QString& startId, const QString& outcome = R"("success":true)");
  void connect(const QString& groupId);
  void waitForStatus(OstrelXStatus expected, std::source_location caller = std::source_location::current());

  // The engine process's id and arguments.
  QStringList engineCommandLine() const;
  void killEngine() const;
  // The app's development log so far.
  static QString printed();

  EventLoop eventLoop;
  QTemporaryDir folder;
  ScriptedServer service;
  ScriptedServer engine;
  FakeClock clock;
  FakeNativeHost native;
  FakeWindow window;
  FakeTray tray;
  FakeOverlay overlay;
  FakeAdPlugin ads;
  AppSettings settings;
  std::shared_ptr<AppRoot> root;  // Shared, so that it can stand for an app that holds it.

 private:
  QtMessageHandler previousHandler_;
};

}  // namespace tarvikvpn::testing
