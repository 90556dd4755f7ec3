#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

struct LocationTest : AppTest {
  LocationCubit& locations() { return blocs().locations; }
  void offer(qint64 memberLevel = 0) { locations().updateGroups(sampleReply().groups, memberLevel, "", 30); }
  QString selected(qint64 memberLevel = 0) {
    const auto location = locations().selectedLocation(memberLevel);
    return location ? location->group.id : "none";
  }

  static QString ids(const QList<ServerAreaGroup>& list) {
    QStringList ids;
    for (const ServerAreaGroup& location : list) ids += location.group.id;
    return ids.join(' ');
  }
};

TEST_F(LocationTest, GroupsByCountryAndHidesTestGroups) {
  EXPECT_FALSE(locations().selectedLocation(0));
  offer(10000);
  EXPECT_EQ(ids(locations().state().allLocations()), "a c b");
  EXPECT_EQ(locations().state().countryGroups[0].flag, "flag-a");
  EXPECT_EQ(selected(), "a");
  offer(9999);
  EXPECT_EQ(ids(locations().state().allLocations()), "a c b secret");
}

TEST_F(LocationTest, TheDefaultIsTheFirstLocationOfTheAccountsLevelAndTheSelectionIgnoresCase) {
  const api::Groups groups{{.list = {{.id = "Members", .country = "X", .memberLevel = 5},
                                     {.id = "free", .country = "Y", .memberLevel = 0}}}};
  locations().updateGroups(groups, 0, "", 30);
  EXPECT_EQ(selected(0), "free");
  EXPECT_EQ(selected(5), "Members");
  EXPECT_EQ(selected(-1), "none");
  locations().updateSelectedLocation("MEMBERS");
  EXPECT_EQ(selected(0), "Members");
  locations().updateSelectedLocation("gone");
  EXPECT_EQ(selected(0), "free");
}

TEST_F(LocationTest, FavouritesAndUseCountsSurviveARestart) {
  preferences().updateGroupInfo(
      {{.useCount = 1, .group = {.id = "a"}}, {.useCount = 7, .group = {.id = "b"}}});
  offer();
  for (const char* id : {"a", "b", "c", "a"}) locations().updateFavoriteList({.id = id});
  recreate();
  offer();
  EXPECT_EQ(ids(locations().state().favoriteGroups()), "c b");
  EXPECT_EQ(ids(locations().state().recentGroups()), "b a");
}

TEST_F(LocationTest, TheSavedSelectionCountsOnlyWhileLocationsAreSaved) {
  preferences().setSelectedLocationID("b");
  offer();
  EXPECT_EQ(selected(), "b");
  blocs().setting.setSaveLocations(false);
  EXPECT_EQ(selected(), "a");
  offer();
  EXPECT_EQ(locations().state().selectedID, "");
  EXPECT_EQ(preferences().selectedLocationID(), "b");
}

TEST_F(LocationTest, LosingTheConnectedLocationDisconnects) {
  start();
  signIn();
  preferences().setSelectedLocationID("secret");
  connect("secret");
  offer();
  waitForStatus(OstrelXStatus::disconnected);
  EXPECT_TRUE(locations().state().showServicesChangeDialog);
  EXPECT_EQ(preferences().selectedLocationID(), "");
}

TEST_F(LocationTest, StatisticsAreMergedGroupByGroupOrNotAtAll) {
  start();
  offer();
  for (const char* data : {R"({"b":{"id":"b","pingValues":[80,45,60]},"c":{"id":"c","congestion":"high"}})",
                           R"({"c":{"id":"c","pingValues":[50],"loadValue":0.5}})",
                           R"({"b":{"pingValues":[1]},"c":{"pingValues":[1.5]}})"}) {
    engine.push(QString(R"({"type":"proxy_group_stat_changed","data":%1})").arg(data));
  }
  const LocationState& state = locations().state();
  EXPECT_EQ(state.queryServerGroupInfo("b")->minRtt(), 45);
  EXPECT_FALSE(state.queryServerGroupInfo("c")->congestion);
  EXPECT_EQ(state.queryGroupsWithMinPingInGroup({"a", "c", "b"})->id, "b");
  EXPECT_FALSE(state.queryGroupsWithMinPingInGroup({"a"}));
  EXPECT_TRUE(printed().contains("ProxyGroupStat data parse fail:"));
}

}  // namespace
}  // namespace tarvikvpn::testing
