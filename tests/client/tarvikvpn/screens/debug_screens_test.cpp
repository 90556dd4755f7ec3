#include <QDateTime>

#include "client/tarvikvpn/screens/debug/print_summary.h"
#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

DebugVlogModel print(const QString& startId, const QString& nodes) {
  return {QString(R"({"username":"ada","fingerprint":{},"ipCountryCode":"DE",)"
                  R"("connectResultModel":{"startId":"%1","nodes":[%2]}})")
              .arg(startId, nodes),
          1};
}

TEST(PrintSummary, CountsEachNodeOncePerGroupNameAndLeavesOutWhatIsNoConnection) {
  const QList<api::Group> groups{
      {.id = "a", .name = "Berlin"}, {.id = "b", .name = "Berlin"}, {.id = "c", .name = "Tokyo"}};
  const QList<DebugVlogModel> prints{
      print("c#@#1", R"({"id":"t1","success":true})"),
      print("a#@#2", R"({"id":"n1","success":true},{"id":"n2"})"),
      {"not a record", 3},
      {R"({"uploads":[]})", 4},
      print("gone#@#5", R"({"id":"x","success":false})"),
      print("b#@#6", R"({"id":"n1","success":false},{"id":"n1","success":true})"),
      print("", R"({"id":"y"})"),
  };
  const QList<GroupTally> expected{
      {"Tokyo", {{"t1", 1, 1, "100.00%"}}},
      {"Berlin", {{"n1", 3, 2, "75.00%"}, {"n2", 1, 0, "25.00%"}}},
      {"", {{"x", 1, 0, "50.00%"}, {"y", 1, 0, "50.00%"}}},
  };
  EXPECT_EQ(summarisePrints(prints, groups), expected);
  EXPECT_TRUE(summarisePrints(prints, {}).size() == 1);
}

TEST(PrintSummary, APingTimeIsShownInLocalTimeOnceAndWithoutAZoneMark) {
  const QDateTime utc(QDate(2025, 3, 1), QTime(9, 30, 5, 120), Qt::UTC);
  EXPECT_EQ(localPingTime("2025-03-01T09:30:05.120Z"), utc.toLocalTime().toString("yyyy-MM-dd HH:mm:ss.zzz"));
  EXPECT_EQ(localPingTime("2025-03-01T09:30:05.120"), "2025-03-01 09:30:05.120");
  EXPECT_EQ(localPingTime("yesterday"), "null");
  EXPECT_EQ(localPingTime(std::nullopt), "null");
}

class DebugScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    reachHome();
    finishRefresh();
    connect("a");
    for (int tap = 0; tap < 22; ++tap) ui->clickAt(ui->centerOf("title"));
    ui->waitForRoutes({"/home", "/debug"});
  }
};

TEST_F(DebugScreensTest, TheTapSeriesOpensTheViewsOverTheRecordsOfARealConnect) {
  ui->click("row_vpnLog");
  ui->waitFor("group0/node0");
  EXPECT_TRUE(ui->text("group0/node0/label").endsWith("(100.00%)"));
  ui->click("memoryStart");
  ui->click("memoryStop");
  EXPECT_FALSE(blocs().debug.state().vpnMemoryRunning);
  EXPECT_EQ(blocs().debug.state().vpnMemory, 0);
  ui->click("print0");
  EXPECT_TRUE(ui->text("body").contains("\"connectResultModel\": {"));
  ui->click("back");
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
  EXPECT_EQ(ui->text("functions"), "debug");
  ui->click("functions");
  ui->click("toggle");
  ui->click("accountRole_admin");
  ui->click("memberLevel_admin");
  EXPECT_EQ(blocs().debug.state().debugAppFunctionModel.memberLevel, 9999);
  ui->click("memberLevel_admin");
  const DebugAppFunctionModel& account = blocs().debug.state().debugAppFunctionModel;
  EXPECT_EQ(account.memberLevel, 0);
  EXPECT_EQ(account.accountRole, "admin");
  EXPECT_TRUE(blocs().debug.state().enableFunctionDebugging);
  ui->click("back");
  EXPECT_EQ(ui->text("functions"), "debuging");
}

}  // namespace
}  // namespace tarvikvpn::testing
