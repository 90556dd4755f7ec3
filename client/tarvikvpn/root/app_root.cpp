#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {

AppRepositories::AppRepositories(TaskScope& tasks, const AppSettings& settings, const AppHosts& hosts)
    : preferences(settings),
      auth(tasks, preferences),
      vpn(tasks, hosts.native, settings),
      stat(tasks, hosts.native, vpn, settings),
      ad(hosts.ads),
      tray(hosts.tray, hosts.window, vpn),
      window(hosts.window, hosts.tray) {}

AppBlocs::AppBlocs(TaskScope& tasks, const AppSettings& settings, const AppHosts& hosts,
                   AppRepositories& repositories)
    : debug(hosts.clock, repositories.preferences),
      user(repositories.preferences),
      setting(hosts.native, repositories.preferences),
      admob(tasks, repositories.ad, debug, [this] { return vpn.state().connected(); }),
      app({tasks, settings, hosts.native, repositories.preferences, repositories.auth, repositories.vpn, user,
           err, debug}),
      vpn({tasks, settings, repositories.vpn, app, user, split, admob, err, debug}),
      locations(repositories.preferences, repositories.vpn, vpn),
      auth({tasks, hosts.overlay, repositories.preferences, repositories.auth, repositories.stat, app, user,
            split, vpn, locations, admob, err, debug}),
      login(hosts.overlay, repositories.preferences, auth, err),
      registration({hosts.clock, repositories.preferences, repositories.auth, app, auth, err}, invite),
      reset({hosts.clock, repositories.preferences, repositories.auth, app, auth, err}, hosts.overlay) {}

AppRoot::AppRoot(AppSettings appSettings, const AppHosts& hosts)
    : settings(std::move(appSettings)),
      tasks(hosts.clock),
      repositories(tasks, settings, hosts),
      blocs(tasks, settings, hosts, repositories) {
  repositories.stat.context = [this] {
    return StatContext{.vpnConnected = blocs.vpn.state().connected(),
                       .language = blocs.setting.state().currentLocale.language(),
                       .registTime = blocs.user.state().userConfig.registTime,
                       .adStatEventApiUrl = blocs.app.state().appConfig.adStatEventApiUrl.value_or("")};
  };
  repositories.stat.submissionListener = [this](const QString& text) {
    blocs.debug.add(DebugVPrintEvent{text});
  };
}

AppRoot::~AppRoot() {
  blocs.app.close();
  blocs.locations.close();
  blocs.vpn.close();
  // While everything that a sequence may touch as it unwinds is still there.
  tasks.cancel();
  repositories.window.dispose();
  repositories.tray.dispose();
  repositories.vpn.dispose();
}

void AppRoot::start() {
  repositories.tray.init();
  repositories.window.init();
  repositories.tray.handleTrayIcon(false);
  blocs.vpn.listen(&blocs.vpn, [this](const VpnState& previous, const VpnState& current) {
    if (previous.connected() != current.connected()) repositories.tray.handleTrayIcon(current.connected());
  });
  blocs.auth.initialize();
}

QString AppRoot::initialRoute() const { return blocs.auth.checkAlreadyLogin() ? "/adSplash" : "/login"; }

std::unique_ptr<HomeCubit> AppRoot::createHomeCubit() {
  return std::make_unique<HomeCubit>(tasks.clock(), blocs.vpn, blocs.admob, repositories.window);
}

}  // namespace tarvikvpn
