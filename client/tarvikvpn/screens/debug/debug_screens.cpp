#include "client/tarvikvpn/screens/debug/debug_screens.h"

#include <QDateTime>
#include <QRandomGenerator>

#include "client/tarvikvpn/repositories/preferences_repository.h"
#include "client/tarvikvpn/repositories/vpn_repository.h"
#include "client/tarvikvpn/root/app_root.h"
#include "client/tarvikvpn/routes/navigator.h"
#include "client/tarvikvpn/screens/debug/debug_ad_view.h"
#include "client/tarvikvpn/screens/debug/debug_lists.h"
#include "client/tarvikvpn/screens/debug/print_summary.h"
#include "client/tarvikvpn/utils/util_file.h"

namespace tarvikvpn {
namespace {

QString orNull(const std::optional<QString>& value) { return value ? *value : QString("null"); }

QString localTime(qint64 ms, const char* pattern) {
  return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(pattern);
}

QString stepTime(qint64 ms) { return localTime(ms, "yyyy-MM-dd HH:mm:ss zzz"); }

QVariantMap box(const QString& caption, bool ticked) {
  return {{"id", caption}, {"caption", caption}, {"ticked", ticked}};
}

struct BoxRow {
  QString label;
  QList<QVariantMap> boxes;
};

std::array<BoxRow, 4> boxRows(const DebugAppFunctionModel& account) {
  const QString& role = account.accountRole;
  return {{
      {"memberLevel",
       {box("guest", account.memberLevel == 0), box("free", account.memberLevel == 0),
        box("admin", account.memberLevel == 9999)}},
      {"accountRole",
       {box("guest", role == "guest"), box("free", role == "free"), box("admin", role == "admin")}},
      {"应用分离:", {box("显示", account.splitShow), box("可用", account.splitAvailable)}},
      {"升级信息", {box("有", account.upgradeInfo)}},
  }};
}

}  // namespace

DebugScreen::DebugScreen(const ScreenContext& context) : Screen(context, "screens/debug/DebugScreen.qml") {}

void DebugScreen::open(const QString& row) {
  if (!isTop()) return;
  if (row == "app") navigator().pushPage<DebugAppView>();
  if (row == "vpnLog") navigator().pushPage<DebugPrintsView>();
  if (row == "logs") navigator().pushPage<DebugLogsView>();
  if (row == "ostrellogs") navigator().pushPage<DebugCoreLogView>();
  if (row == "api") navigator().pushPage<DebugApiView>();
  if (row == "ad") navigator().pushPage<DebugAdView>();
}

DebugCoreLogView::DebugCoreLogView(const ScreenContext& context)
    : Screen(context, "screens/debug/DebugCoreLogView.qml") {}

void DebugCoreLogView::readFile() {
  const QString path = root().repositories.vpn.getLogFilePath();
  if (path.isEmpty()) return;
  text_ = UtilFile::readFileContent(path).value_or("");
  Q_EMIT changed();
}

DebugJsonView::DebugJsonView(const ScreenContext& context, QString title, const QString& json)
    : Screen(context, "screens/debug/DebugJsonView.qml"), title_(std::move(title)) {
  tree_.setText(json);
}

DebugAppView::DebugAppView(const ScreenContext& context) : Screen(context, "screens/debug/DebugAppView.qml") {
  watch({&blocs().debug});
  const VpnState& vpn = blocs().vpn.state();
  const MyAppState& app = blocs().app.state();
  const IdsModel& ids = app.idsModel;
  const DebugAppStatusModel& times = blocs().debug.state().appStatusModel;
  const auto apis = preferences().appApis();
  identity_ = {
      "offline count: " + QString::number(vpn.offlineCount),
      "local offline count: " + QString::number(vpn.localOfflineCount),
      "appApis: " + (apis ? '[' + apis->join(", ") + ']' : QString("null")),
      "invitationCode: " + orNull(preferences().invitationCode()),
      "email: " + orNull(blocs().user.state().userConfig.username),
      "deviceID: " + app.fingerprint.deviceId,
      "ios-keychain: " + ids.keychain,
      "android-googleID: " + ids.googleID,
      "android-gsfID: " + ids.gsfID,
      "android-mediaID: " + ids.mediaID,
      "android-androidID: " + ids.androidID,
  };
  deviceInfo_.setText(app.deviceInfoJson.value_or("{}"));
  steps_ = {
      "启动时间: " + stepTime(times.startTime),
      "读取设备信息时间: " + stepTime(times.deviceInfoTime),
      "vpn初始化时间: " + stepTime(times.vpnInitTime),
      "app初始化时间: " + stepTime(times.appInitTime),
      "开始打火任务时间: " + stepTime(times.ignitionStartTime),
      "结束打火任务时间: " + stepTime(times.ignitionEndTime),
      "进入主页时间: " + stepTime(times.homeTime),
      "开始刷新时间: " + stepTime(times.refreshStartTime),
      "结束刷新时间: " + stepTime(times.refreshEndTime),
  };
}

bool DebugAppView::functionDebugging() const { return blocs().debug.state().enableFunctionDebugging; }

void DebugAppView::openFunctions() {
  if (isTop()) navigator().pushPage<DebugFunctionView>();
}

void DebugAppView::openGroups() {
  if (isTop()) navigator().pushPage<DebugGroupsView>();
}

void DebugAppView::openLogs() {
  if (isTop()) navigator().pushPage<DebugAppLogsView>();
}

DebugFunctionView::DebugFunctionView(const ScreenContext& context)
    : Screen(context, "screens/debug/DebugFunctionView.qml") {
  watch({&blocs().debug});
  connect(this, &Screen::changed, listening(), [this] { refill(); });
  refill();
}

bool DebugFunctionView::enabled() const { return blocs().debug.state().enableFunctionDebugging; }

QVariantList DebugFunctionView::rows() {
  QVariantList rows;
  const auto labels = boxRows({});
  for (size_t index = 0; index < labels.size(); ++index) {
    rows.append(QVariantMap{{"label", labels[index].label},
                            {"boxes", QVariant::fromValue<QObject*>(&boxes_[index])}});
  }
  return rows;
}

void DebugFunctionView::refill() {
  const auto rows = boxRows(blocs().debug.state().debugAppFunctionModel);
  for (size_t index = 0; index < rows.size(); ++index) boxes_[index].setRows(rows[index].boxes);
}

void DebugFunctionView::toggleEnabled() { blocs().debug.updateDebugEnable(!enabled()); }

void DebugFunctionView::setBox(const QString& row, const QString& caption, bool ticked) {
  DebugAppFunctionModel account = blocs().debug.state().debugAppFunctionModel;
  if (row == "memberLevel") {
    // Unticking a level leaves no level to fall back on, so it means the lowest.
    account.memberLevel = ticked && caption == "admin" ? 9999 : 0;
  } else if (row == "accountRole") {
    account.accountRole = ticked ? caption : QString();
  } else if (caption == "显示") {
    account.splitShow = ticked;
  } else if (caption == "可用") {
    account.splitAvailable = ticked;
  } else if (caption == "有") {
    account.upgradeInfo = ticked;
  }
  blocs().debug.updateDebugUserConfig(account);
}

DebugPrintsView::DebugPrintsView(const ScreenContext& context)
    : Screen(context, "screens/debug/DebugPrintsView.qml") {
  blocs().debug.listen(listening(), [this](const DebugState& before, const DebugState& now) {
    if (before.vPrints != now.vPrints) summarise();
  });
  summarise();
}

void DebugPrintsView::summarise() {
  const QList<DebugVlogModel>& prints = blocs().debug.state().vPrints;
  QList<QVariantMap> groups;
  // Two entries may have the same title, but an entry keeps its place as prints come.
  for (const GroupTally& group : summarisePrints(prints, blocs().locations.state().groups)) {
    QVariantList nodes;
    for (const NodeTally& node : group.nodes) {
      QRandomGenerator& random = *QRandomGenerator::global();
      const QString tint = QString::asprintf("#00%02x%02x", random.bounded(256), random.bounded(256));
      nodes.append(
          QVariantMap{{"label", QString("%1: %2 (%3)").arg(node.id).arg(node.attempts).arg(node.share)},
                      {"successes", node.successes},
                      {"others", node.attempts - node.successes},
                      {"tint", tint}});
    }
    groups.append({{"id", groups.size()}, {"title", group.title}, {"nodes", nodes}});
  }
  groups_.setRows(groups);

  QList<QVariantMap> times;
  for (qsizetype id = prints.size() - 1; id >= 0; --id) {
    const auto& time = prints[id].time;
    times.append({{"id", id}, {"text", time ? localTime(*time, "yyyy-MM-dd HH:mm:ss") : QString()}});
  }
  prints_.setRows(times);
}

void DebugPrintsView::open(int id) {
  const auto& prints = blocs().debug.state().vPrints;
  if (!isTop() || id < 0 || id >= prints.size()) return;
  navigator().pushPage<DebugJsonView>("", prints[id].data);
}

void DebugPrintsView::clear() { blocs().debug.clearVPrints(); }

void DebugPrintsView::refresh() { root().repositories.vpn.queryCurrentStatus(); }

void DebugPrintsView::stopMemory() { blocs().debug.stopQueryVpnMemory(); }

void DebugPrintsView::openVlogs() {
  if (isTop()) navigator().pushPage<DebugVlogsView>();
}

}  // namespace tarvikvpn
