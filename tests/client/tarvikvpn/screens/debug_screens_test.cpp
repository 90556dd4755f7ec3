/*
 * Checks the debug area from its helpers up to its screens. The summary of connection records, the
 * local ping times and the JSON tree are first tested alone. One fixture then opens the area in a
 * whole app, with a record from a connect, while another starts on the debug screen and puts
 * records straight into the state. Both read the result from the items on the screen.
 */
#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <ctime>

#include "client/tarvikvpn/screens/debug/json_tree_model.h"
#include "client/tarvikvpn/screens/debug/print_summary.h"
#include "tests/client/tarvikvpn/ui/screen_test.h"
#include "tests/client/tarvikvpn/ui/stage.h"

namespace tarvikvpn::testing {
namespace {

// Sets the process's local zone while it lives.
class LocalZone {
 public:
  // Whether the variable was set is kept apart from its value, because qgetenv gives an empty
  // array for an unset one as well. The tzset call makes the C library take up the change.
  explicit LocalZone(const char* zone) : before_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  // A variable that was unset before is removed again instead of being left empty.
  ~LocalZone() {
    had_ ? qputenv("TZ", before_) : qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray before_;
  bool had_;
};

// A connection record, with what else it holds after the fields that every one has.
DebugVlogModel record(const QString& more) {
  // The addition lands inside the object after its last field, so it must be empty or begin with a
  // comma.
  return {R"({"username":"ada","fingerprint":{},"ipCountryCode":"DE")" + more + '}', 1};
}

DebugVlogModel print(const QString& startId, const QString& nodes) {
  // The start id joins a group's id and a number with "#@#". The nodes are JSON objects separated
  // by commas, without the brackets.
  return record(QString(R"(,"connectResultModel":{"startId":"%1","nodes":[%2]})").arg(startId, nodes));
}

TEST(PrintSummary, CountsEachNodeOncePerGroupNameAndLeavesOutWhatIsNoConnection) {
  const QList<api::Group> groups{{.id = "a", .name = "Berlin"},
                                 {.id = "b", .name = "Berlin"},
                                 {.id = "c", .name = "Tokyo"},
                                 {.id = "e", .name = ""}};
  // The record with t9 has no username and so does not count as a connection, just like the text
  // that is no JSON and the one with uploads.
  const QList<DebugVlogModel> prints{
      print("c#@#1", R"({"id":"t1","success":true})"),
      print("a#@#2", R"({"id":"n1","success":true},{"id":"n2"})"),
      {"not a record", 3},
      {R"({"uploads":[]})", 4},
      {R"({"fingerprint":{},"ipCountryCode":"DE","connectResultModel":{"startId":"c#@#5","nodes":[{"id":"t9"}]}})",
       5},
      print("gone#@#6", R"({"id":"x","success":false})"),
      record(""),
      print("b#@#7", R"({"id":"n1","success":false},{"id":"n1","success":true})"),
      print("", R"({"id":"y"})"),
      print("e#@#8", R"({"id":"z","success":true})"),
      record(R"(,"connectResultModel":{"startId":"c#@#9"})"),
  };
  // Groups "a" and "b" share the name Berlin and are counted together: n1 appears three times with
  // two successes, n2 once. The percentage is a node's share of the group's entries, 3 of 4 and 1
  // of 4, and not its rate of success. Records without a known group share a nameless entry, apart
  // from the known group whose name is empty. The entries follow the order in which they first
  // appear.
  const QList<GroupTally> expected{
      {"Tokyo", {{"t1", 1, 1, "100.00%"}}},
      {"Berlin", {{"n1", 3, 2, "75.00%"}, {"n2", 1, 0, "25.00%"}}},
      {"", {{"x", 1, 0, "50.00%"}, {"y", 1, 0, "50.00%"}}},
      {"", {{"z", 1, 1, "100.00%"}}},
  };
  EXPECT_EQ(summarisePrints(prints, groups), expected);
  // With no groups to look up, the records all fall into the one nameless entry.
  EXPECT_EQ(summarisePrints(prints, {}).size(), 1);
  // A record without a result still makes an entry, with no nodes in it.
  EXPECT_EQ(summarisePrints({record("")}, groups), QList<GroupTally>{{""}});
}

TEST(PrintSummary, APingTimeIsShownInLocalTimeOnceAndWithoutAZoneMark) {
  // POSIX zone strings count westwards, so -3:30 means three and a half hours ahead of UTC.
  const LocalZone zone("XYZ-3:30");
  // A time with a zone is moved to local time: 09:30 at +01:00 is 08:30 UTC and 12:00 here. One
  // without a zone is taken as local and left alone. Fractions are filled up to three digits and
  // cut after six without rounding, so .9999999 does not tip into the next second.
  const std::pair<std::optional<QString>, QString> cases[] = {
      {"2025-03-01T09:30:05.120Z", "2025-03-01 13:00:05.120"},
      {"2025-03-01T09:30:05Z", "2025-03-01 13:00:05.000"},
      {"2025-03-01T09:30:05.5+01:00", "2025-03-01 12:00:05.500"},
      {"2025-03-01T09:30:05.123456789-02:30", "2025-03-01 15:30:05.123456"},
      {"2025-03-01T09:30:05.9999999Z", "2025-03-01 13:00:05.999999"},
      {"2025-12-31T22:00:00.000001+00:00", "2026-01-01 01:30:00.000001"},
      {"2025-03-01T09:30:05.120", "2025-03-01 09:30:05.120"},
      {"0001-01-01T00:00:00Z", "0001-01-01 03:30:00.000"},
      {"2025-03-01T09:30:05.Z", "null"},
      {"yesterday", "null"},
      {std::nullopt, "null"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(localPingTime(text), shown) << text.value_or("none").toStdString();
}

// The texts of a JSON tree's rows, top to bottom.
QStringList treeRows(const Driver& ui, const QString& tree) {
  QStringList rows;
  // Rows are numbered without gaps, so the first number that is not shown ends the list.
  for (int row = 0; ui.shows(tree + "/json" + QString::number(row)); ++row) {
    rows += ui.text(tree + "/json" + QString::number(row));
  }
  return rows;
}

TEST(JsonTreeModel, StartsOpenAtEveryLevelAndShowsWhatIsNoJsonAsItIs) {
  JsonTreeModel tree;
  const auto rows = [&] {
    QStringList texts;
    for (int row = 0; row < tree.rowCount(); ++row) {
      const QVariantMap map = tree.index(row).data(Qt::UserRole).toMap();
      // Each level of depth becomes a dot in front of the key. The root has neither, so its text
      // starts with the blank.
      texts += QString("%1%2 %3").arg(QString(map["depth"].toInt(), '.'), map["key"].toString(),
                                      map["text"].toString());
    }
    return texts;
  };
  // A closed or open branch shows its number of direct children, an empty one just its brackets.
  // Text that cannot be parsed becomes a single row without the quotes that a JSON string keeps.
  const std::pair<const char*, QStringList> cases[] = {
      {R"({"a":[1,{"b":null}],"c":{}})",
       {" {…} (2)", ".a […] (2)", "..0 1", "..1 {…} (1)", "...b null", ".c {}"}},
      {"[]", {" []"}},
      {R"("text")", {R"( "text")"}},
      {"not {json", {" not {json"}},
      {"", {" "}},
  };
  for (const auto& [text, expected] : cases) {
    tree.setText(text);
    EXPECT_EQ(rows(), expected) << text;
  }
  tree.setText(R"({"a":[1,{"b":null}],"c":{}})");
  // Row 3 is the object inside the array; closing it hides its "b" and nothing else.
  tree.toggle(3);
  EXPECT_EQ(rows(), (QStringList{" {…} (2)", ".a […] (2)", "..0 1", "..1 {…} (1)", ".c {}"}));
  tree.toggle(1);
  // This row has nothing to fold, so the toggle changes nothing.
  tree.toggle(2);
  EXPECT_EQ(rows(), (QStringList{" {…} (2)", ".a […] (2)", ".c {}"}))
      << "a closed row stays closed, a plain one";
  tree.toggle(1);
  EXPECT_EQ(rows(), (QStringList{" {…} (2)", ".a […] (2)", "..0 1", "..1 {…} (1)", ".c {}"}))
      << "what was closed beneath stays closed";
}

class DebugScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    reachHome();
    finishRefresh();
    // The connect leaves the record that the summary and the tree show later.
    connect("a");
    // The debug screen has no visible entry on the home screen; a series of taps on the title
    // opens it.
    for (int tap = 0; tap < 22; ++tap) ui->clickAt(ui->centerOf("title"));
    ui->waitForRoutes({"/home", "/debug"});
  }
};

TEST_F(DebugScreensTest, TheTapSeriesOpensTheViewsOverTheRecordsOfARealConnect) {
  ui->click("row_vpnLog");
  ui->waitFor("group0/node0");
  EXPECT_TRUE(ui->text("group0/node0/label").endsWith("(100.00%)"));
  // Nothing in the app measures memory, so start has nothing to start; stop ends a poll all the same.
  force(blocs().debug, [](DebugState& debug) {
    debug.vpnMemory = 5 << 20;
    debug.vpnMemoryRunning = true;
  });
  // A copy, not a reference, so that the state after the click can be compared with the one before
  // it.
  const DebugState polling = blocs().debug.state();
  ui->click("memoryStart");
  EXPECT_EQ(blocs().debug.state(), polling);
  ui->click("memoryStop");
  EXPECT_FALSE(blocs().debug.state().vpnMemoryRunning);
  EXPECT_EQ(blocs().debug.state().vpnMemory, 0);
  ui->click("print0");
  EXPECT_TRUE(treeRows(*ui, "tree").contains("connectResultModel: {…} (3)"));
  ui->click("back");
  ui->click("vlogs");
  ui->waitFor("vlogs");
  ui->click("back");
  ui->click("back");

  ui->click("row_ad");
  ui->waitForText("splashCached", "当前是否有开屏缓存广告缓存：false");
  ui->click("loadSplash");
  ui->waitFor("splashLoading");
  ui->click("back");

  ui->click("row_logs");
  EXPECT_EQ(ui->text("log0"), "1.  " + blocs().debug.state().appNewLogs.first().module);
  ui->click("clear");
  EXPECT_FALSE(ui->shows("log0"));
  ui->click("back");

  ui->click("row_app");
  ui->click("groupInfo");
  ui->waitFor("groups");
  ui->click("back");
  ui->click("appLogs");
  ui->waitFor("search");
  ui->click("back");
  // The label tells whether the override is on: it reads "debug" here and "debuging" once the
  // toggle has been used.
  EXPECT_EQ(ui->text("functions"), "debug");
  ui->click("functions");
  ui->click("toggle");
  ui->click("accountRole_admin");
  ui->click("memberLevel_admin");
  EXPECT_EQ(blocs().debug.state().debugAppFunctionModel.memberLevel, 9999);
  // A second click on the same box takes the level back from 9999 to 0, while the role chosen
  // before stays.
  ui->click("memberLevel_admin");
  const DebugAppFunctionModel& account = blocs().debug.state().debugAppFunctionModel;
  EXPECT_EQ(account.memberLevel, 0);
  EXPECT_EQ(account.accountRole, "admin");
  EXPECT_TRUE(blocs().debug.state().enableFunctionDebugging);
  ui->click("back");
  EXPECT_EQ(ui->text("functions"), "debuging");
}

// The views over records that nothing in a plain run makes, with the records put in place.
class DebugViewsTest : public ::testing::Test, public Stage {
 protected:
  DebugViewsTest() {
    signIn();
    open({"/home", "/debug"});
  }
};

TEST_F(DebugViewsTest, TheAdButtonsAskThePlugInAboutTheirOwnKindAndTurnTheirOwnIndicator) {
  using Ad = api::ToponAdPlacement;
  ui.click("row_ad");
  ui.waitForText("interstitialCached", "当前是否有插屏缓存广告缓存：false");
  EXPECT_EQ(ui.text("splashCacheInfo"), "当前是否有开屏缓存广告缓存信息：\n");
  // No placements are installed yet, so querying and showing must leave the model as it is.
  const DebugAdModel before = blocs.debug.state().adModel;
  for (const char* button : {"queryInterstitial", "showInterstitial", "querySplash"}) ui.click(button);
  EXPECT_EQ(blocs.debug.state().adModel, before);
  EXPECT_FALSE(ui.shows("interstitialLoading"));
  ui.click("loadSplash");
  ui.waitFor("splashLoading");
  // The indicator turns on the click alone; without a placement no load reaches the plug-in.
  EXPECT_TRUE(ads.loaded.isEmpty());

  blocs.admob.installConfig({.data = QList<Ad>{{"s", Ad::splash, false}, {"i", Ad::interstitial, false}}});
  // Just the interstitial is ready, so the two kinds must give different answers about their
  // cache.
  ads.ready = {"i"};
  ui.click("queryInterstitial");
  ui.waitForText("interstitialCached", "当前是否有插屏缓存广告缓存：true");
  EXPECT_EQ(ui.text("interstitialCacheInfo"), "当前是否有插屏缓存广告缓存信息：\ni");
  EXPECT_EQ(ui.text("splashCached"), "当前是否有开屏缓存广告缓存：false");
  EXPECT_FALSE(ui.shows("interstitialLoading"));
  ui.click("showInterstitial");
  ui.waitFor("interstitialLoading");
  EXPECT_EQ(ads.shown, QStringList{"i"});
  ui.click("querySplash");
  EXPECT_EQ(ui.text("splashCacheInfo"), "当前是否有开屏缓存广告缓存信息：\ni");
  ui.click("loadSplash");
  EXPECT_EQ(ads.loaded, QStringList{"s"});
  // The first three values belong to the splash ad, the others to the interstitial one.
  EXPECT_EQ(blocs.debug.state().adModel,
            (DebugAdModel{false, "i", DebugAdLoadState::loading, true, "i", DebugAdLoadState::loading}));
}

TEST_F(DebugViewsTest, TheBoxesShowTheOverrideAsItIsAndKeepTheFocusWhileItChanges) {
  ui.click("row_app");
  ui.click("functions");
  // Level 0 ticks both of these; unticking either leaves the level as it is, and so the box as well.
  for (const char* box : {"memberLevel_guest", "memberLevel_free"}) {
    ui.click(box);
    EXPECT_TRUE(ui.property(box, "checked").toBool()) << box;
  }
  EXPECT_EQ(blocs.debug.state().debugAppFunctionModel, DebugAppFunctionModel{});

  // The item is remembered to show that a change of state updates the box in place; a rebuilt one
  // would lose the keyboard focus.
  QQuickItem* free = ui.find("accountRole_free");
  // The click puts the focus on the guest box, so that Tab leads to the one for free.
  ui.click("accountRole_guest");
  ui.press(Qt::Key_Tab);
  ASSERT_TRUE(free->hasActiveFocus());
  // The first press of Space chooses the role and the second one clears it, which leaves an empty
  // text and an unticked box.
  for (const char* role : {"free", ""}) {
    ui.press(Qt::Key_Space);
    EXPECT_EQ(blocs.debug.state().debugAppFunctionModel.accountRole, role);
    EXPECT_EQ(ui.find("accountRole_free"), free);
    EXPECT_TRUE(free->hasActiveFocus());
    EXPECT_EQ(free->property("checked").toBool(), *role != 0);
    EXPECT_FALSE(ui.property("accountRole_guest", "checked").toBool());
  }

  QStringList names;
  for (const char* box :
       {"memberLevel_guest", "memberLevel_free", "memberLevel_admin", "accountRole_guest", "accountRole_free",
        "accountRole_admin", "应用分离:_显示", "应用分离:_可用", "升级信息_有"}) {
    // The accessible names join the label of the row and that of the box with a blank, so a screen
    // reader can tell equal boxes in different rows apart.
    names += QAccessible::queryAccessibleInterface(ui.find(box))->text(QAccessible::Name);
  }
  EXPECT_EQ(names, (QStringList{"memberLevel guest", "memberLevel free", "memberLevel admin",
                                "accountRole guest", "accountRole free", "accountRole admin",
                                "应用分离: 显示", "应用分离: 可用", "升级信息 有"}));
}

TEST_F(DebugViewsTest, TheCoreLogIsReadOnlyWhenTheIconIsTappedAndWholeEachTime) {
  QFile log(app.root().repositories.vpn.getLogFilePath());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(log).path()));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write("engine up\n");
  // The file stays open for the next write, so the text has to be flushed before the app can read
  // it.
  log.flush();
  ui.click("row_ostrellogs");
  // Opening the view reads nothing, although the file already has a line.
  EXPECT_EQ(ui.text("body"), "");
  ui.click("read");
  ui.waitForText("body", "engine up\n");
  log.write("tunnel up\n");
  log.close();
  // The second read shows the file from its start, not just the line added since.
  ui.click("read");
  ui.waitForText("body", "engine up\ntunnel up\n");
  ASSERT_TRUE(log.remove());
  // A log that is gone clears the text instead of leaving the old one.
  ui.click("read");
  ui.waitForText("body", "");
}

TEST_F(DebugViewsTest, ARecordIsATreeWhoseObjectsAndArraysFoldByTapAndByKey) {
  json::object fields{{"ids", json::array{1, "two"}},
                      {"user", json::object{{"name", "ada"}, {"tags", json::array()}}}};
  blocs.debug.add(DebugLogEvent{
      {.level = "info", .module = "TK_Account", .category = "login", .message = "ok", .fields = fields}});
  ui.click("row_logs");
  ui.click("log0");
  const QStringList open{
      "{…} (5)",         "level: \"info\"", "module: \"TK_Account\"", "category: \"login\"",
      "message: \"ok\"", "fields: {…} (2)", "ids: […] (2)",           "0: 1",
      "1: \"two\"",      "user: {…} (2)",   "name: \"ada\"",          "tags: []"};
  EXPECT_EQ(treeRows(ui, "tree"), open);
  // Row 9 is the user object. Closing "ids" at row 6 removes the two rows of its elements, so the
  // same item must then be found at row 7.
  QQuickItem* user = ui.find("tree/json9");
  ui.click("tree/json6");
  QStringList idsClosed = open;
  idsClosed.remove(7, 2);
  EXPECT_EQ(treeRows(ui, "tree"), idsClosed);
  EXPECT_EQ(ui.find("tree/json7"), user) << "the other rows keep their delegates";
  // Row 5 holds all the fields; closed, it leaves the first six rows.
  ui.click("tree/json5");
  EXPECT_EQ(treeRows(ui, "tree"), open.first(6));

  // The clicked row has the focus, so Space opens it again, with "ids" still closed beneath it.
  ui.press(Qt::Key_Space);
  EXPECT_EQ(treeRows(ui, "tree"), idsClosed);
  EXPECT_TRUE(ui.find("tree/json5")->hasActiveFocus());
  // Tab goes on to the closed "ids" in the next row, which Return opens.
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);
  EXPECT_EQ(treeRows(ui, "tree"), open);
  EXPECT_TRUE(ui.find("tree/json6")->hasActiveFocus()) << "plain values take no focus";
}

TEST_F(DebugViewsTest, TheAppViewShowsNullForWhatIsMissingAndItsTimesInLocalTime) {
  const LocalZone zone("XYZ-3:30");
  // In UTC this is 2025-12-29 09:20:00.123; the zone set above makes it 12:50. The steps that were
  // not reached hold zero and so show the epoch, at 03:30 local time.
  force(blocs.debug, [](DebugState& debug) { debug.appStatusModel.startTime = 1'767'000'000'123; });
  ui.click("row_app");
  EXPECT_EQ(ui.text("identity3"), "invitationCode: null");
  EXPECT_EQ(ui.text("identity4"), "email: null");
  EXPECT_EQ(ui.text("identity5"), "deviceID: " + blocs.app.state().fingerprint.deviceId);
  EXPECT_EQ(treeRows(ui, "deviceInfo"), QStringList{"{}"});
  EXPECT_EQ(ui.text("step0"), "启动时间: 2025-12-29 12:50:00 123");
  EXPECT_EQ(ui.text("step6"), "进入主页时间: 1970-01-01 03:30:00 000");
  EXPECT_EQ(ui.text("step8"), "结束刷新时间: 1970-01-01 03:30:00 000");
  EXPECT_FALSE(ui.shows("step9"));
  // The view is left and opened again, so that it takes up the invitation code set in between.
  ui.click("back");

  preferences.setInvitationCode("K7Q2");
  force(blocs.app, [](MyAppState& app) { app.deviceInfoJson = R"({"model":"T1","cores":8})"; });
  ui.click("row_app");
  EXPECT_EQ(ui.text("identity3"), "invitationCode: K7Q2");
  EXPECT_EQ(treeRows(ui, "deviceInfo"), (QStringList{"{…} (2)", "model: \"T1\"", "cores: 8"}));
}

TEST_F(DebugViewsTest, TheAppLogLinesComeNewestFirstNarrowToTheSearchAndFlip) {
  force(blocs.debug, [](DebugState& debug) {
    // The state holds the lines from oldest to newest; the view starts with the last one, so 10:00
    // is in row 2.
    debug.appLogs = {
        {"10:00", "info", "engine up"}, {"10:01", "warn", "slow dns"}, {"10:02", "info", "engine down"}};
  });
  ui.click("row_app");
  ui.click("appLogs");
  ui.waitForText("lines/row2", "10:00  info  engine up");
  EXPECT_EQ(ui.text("lines/row0"), "10:02  info  engine down");
  // The search drops the line about the slow DNS, which moves the oldest line up to row 1.
  // Flipping then brings it to row 0.
  ui.type("search", "engine");
  ui.waitForText("lines/row1", "10:00  info  engine up");
  EXPECT_FALSE(ui.shows("lines/row2"));
  ui.click("flip");
  ui.waitForText("lines/row0", "10:00  info  engine up");
  // Clearing empties the whole log, with the line that the search was hiding.
  ui.click("clear");
  EXPECT_TRUE(blocs.debug.state().appLogs.isEmpty());
}

TEST_F(DebugViewsTest, TheListsFollowTheirRecordsAndKeepTheRowsTheyHave) {
  force(blocs.debug, [](DebugState& debug) {
    debug.vlogs = {"first", "second"};
    debug.models = {{"http://127.0.0.1:1/user", "{}"}};
  });
  ui.click("row_vpnLog");
  ui.click("vlogs");
  ui.waitForText("vlogs/row1", "second");
  // The address of the first row's item is kept to show that an added record does not rebuild the
  // rows already there.
  const QQuickItem* first = ui.find("vlogs/row0");
  force(blocs.debug, [](DebugState& debug) { debug.vlogs += "third"; });
  ui.waitForText("vlogs/row2", "third");
  EXPECT_EQ(ui.find("vlogs/row0"), first);
  ui.click("clear");
  EXPECT_FALSE(ui.shows("vlogs/row0"));
  ui.click("back");
  ui.click("back");

  ui.click("row_api");
  ui.waitForText("calls/row0", "http://127.0.0.1:1/user\n{}");
  ui.click("back");

  ui.click("row_app");
  ui.click("groupInfo");
  ui.waitForText("groups/group0",
                 "name: null\n最后一次ping的时间: null\nping值: [44]\nloadValue: null\n拥挤度: low");
  // The change is made while the list is open and must reach its row without a new visit.
  force(blocs.locations, [](LocationState& state) { state.groupInfoMap["amsterdam"].pingValues = {40, 41}; });
  ui.waitForText("groups/group0",
                 "name: null\n最后一次ping的时间: null\nping值: [40, 41]\nloadValue: null\n拥挤度: low");
}

TEST_F(DebugViewsTest, TheNodeColoursAreDrawnAgainOnlyWhenThePrintsChange) {
  const QString record = print("frankfurt#@#1", R"({"id":"de-1"})").data;
  force(blocs.debug, [&](DebugState& debug) { debug.vPrints = {{record, 1}}; });
  ui.click("row_vpnLog");
  const QVariant tint = ui.property("group0/node0/tile", "color");
  // A log entry changes the debug state but not the prints, so the tile must keep the colour it
  // was given.
  blocs.debug.add(DebugLogEvent{});
  EXPECT_EQ(ui.property("group0/node0/tile", "color"), tint);
  // The same record comes a second time: the count of de-1 rises to 2, and as the group's one node
  // it keeps the full share.
  blocs.debug.add(DebugVPrintEvent{record});
  ui.waitForText("group0/node0/label", "de-1: 2 (100.00%)");
}

}  // namespace
}  // namespace tarvikvpn::testing
