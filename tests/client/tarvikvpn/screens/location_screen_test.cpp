#include "tests/client/tarvikvpn/ui/stage.h"

namespace tarvikvpn::testing {
namespace {

class LocationScreenTest : public ::testing::Test, public Stage {
 protected:
  LocationScreenTest() {
    signIn();
    open({"/home", "/location"});
  }
};

TEST_F(LocationScreenTest, TheFloatingTitleNamesTheCountryAtTheTopAfterAnyJump) {
  ui.click("country_Germany");
  ui.click("country_United States");
  eventually([&] {
    return ui.property("country_United States", "parent").value<QObject*>()->property("openness") == 1;
  });
  QQuickItem* list = ui.find("countries");
  for (const auto& [offset, country] :
       {std::pair{380, "United States"}, {240, "Germany"}, {260, "Netherlands"}}) {
    list->setProperty("contentY", offset);
    ui.waitForText("floatingTitleText", country);
  }

  // Fresh statistics leave the list where it is.
  const QQuickItem* row = ui.find("group_new-york");
  force(blocs.locations, [](LocationState& state) { state.groupInfoMap["new-york"].pingValues = {77}; });
  ui.waitForText("group_new-york/latency", "77ms");
  EXPECT_EQ(ui.find("group_new-york"), row);
  EXPECT_EQ(list->property("contentY"), 260);

  list->setProperty("contentY", 0);
  EXPECT_FALSE(ui.shows("floatingTitle"));
}

TEST_F(LocationScreenTest, TheBannerShowsAboveTheCountriesOnceTheNetworkHasItReady) {
  using Ad = api::ToponAdPlacement;
  blocs.admob.installConfig({.data = QList<Ad>{{"b", Ad::banner, {}, {}, "serverList"}}});
  blocs.admob.tryLoadBannerAd();
  EXPECT_FALSE(ui.shows("banner"));
  const qreal listTop = ui.find("countries")->mapToScene({0, 0}).y();

  ads.ready = {"b"};
  blocs.admob.tryLoadBannerAd();
  ui.waitFor("banner/adView_b");
  const QQuickItem* banner = ui.find("banner");
  EXPECT_EQ(banner->width(), app.window().width() - 56);
  EXPECT_EQ(banner->height(), banner->width() / 4);
  EXPECT_EQ(ui.find("banner/adView_b")->size(), banner->size());
  ui.settle();
  EXPECT_GT(ui.find("countries")->mapToScene({0, 0}).y(), listTop + banner->height());
}

TEST_F(LocationScreenTest, StarsFillAndEmptyTheFavouritesAndCountriesStayOpen) {
  ui.click("country_Germany");
  ui.click("group_berlin/favorite");
  ui.drag("pages", {-260, 0});
  eventually([&] { return ui.property("tab1", "checked") == true; });
  EXPECT_EQ(ui.property("favorites", "count"), 2);
  ui.click("favorites/group_berlin/favorite");
  EXPECT_EQ(ui.property("favorites", "count"), 1);

  ui.click("close");
  ui.waitForRoutes({"/home"});
  EXPECT_EQ(blocs.locations.state().selectedID, "");
  ui.click("locationCard");
  ui.waitFor("countries/group_berlin");
}

}  // namespace
}  // namespace tarvikvpn::testing
