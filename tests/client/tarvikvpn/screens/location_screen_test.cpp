/*
 * Checks the location list on a real screen and, apart from it, the table behind its floating
 * title. The screen tests start signed in with the list opened over home, then scroll, star or
 * load a banner. The FloatingTitle tests need no window: compute builds the span of each country
 * from its header and open rows, and scrolled then moves through those spans. Because scrolled
 * depends on the table and on where it stood before, the order of the calls matters.
 */
#include <cmath>

#include "client/tarvikvpn/screens/location/floating_title.h"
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

// The list's offset goes there ten pixels at a time, as a scroll wheel moves it.
void scrollTo(QQuickItem* list, double offset) {
  // A list view may place its first item at an origin other than 0, so offsets are counted from
  // there.
  const double origin = list->property("originY").toDouble();
  double at = list->property("contentY").toDouble() - origin;
  while (at != offset) {
    // The last step is clipped to the target, so the exact comparison in the loop ends.
    at = at < offset ? std::min(at + 10, offset) : std::max(at - 10, offset);
    list->setProperty("contentY", origin + at);
  }
}

TEST_F(LocationScreenTest, TheFloatingTitleNamesTheCountryAtTheTopAsTheListScrolls) {
  ui.click("country_Germany");
  ui.click("country_United States");
  eventually([&] {
    // The offsets below hold only once the rows are fully open.
    return ui.property("country_United States", "parent").value<QObject*>()->property("openness") == 1;
  });
  // Germany spans 0 to 248, the Netherlands to 310, the United Kingdom to 372, the United States to 558.
  QQuickItem* list = ui.find("countries");
  // A header and a row take 62 each: Germany with three rows ends at 62 + 3 * 62 = 248. So 390
  // falls in the United States, 230 in Germany and 260 in the Netherlands.
  for (const auto& [offset, country] :
       {std::pair{390, "United States"}, {230, "Germany"}, {260, "Netherlands"}}) {
    scrollTo(list, offset);
    ui.waitForText("floatingTitleText", country);
  }

  // Fresh statistics leave the list where it is.
  const QQuickItem* row = ui.find("group_new-york");
  const QVariant at = list->property("contentY");
  force(blocs.locations, [](LocationState& state) { state.groupInfoMap["new-york"].pingValues = {77}; });
  ui.waitForText("group_new-york/latency", "77ms");
  // The same item as before: the row was updated in place, not built again.
  EXPECT_EQ(ui.find("group_new-york"), row);
  EXPECT_EQ(list->property("contentY"), at);

  scrollTo(list, 0);
  EXPECT_FALSE(ui.shows("floatingTitle"));
}

QList<ServerCountryGroup> countries(std::initializer_list<std::pair<const char*, int>> names) {
  QList<ServerCountryGroup> all;
  for (const auto& [name, groups] : names)
    all.append({.country = name, .groups = QList<ServerAreaGroup>(groups)});
  return all;
}

TEST(FloatingTitleTest, SectionsSpanTheirHeaderAndTheirOpenRows) {
  FloatingTitle title;
  QList<ServerCountryGroup> list = countries({{"A", 3}, {"B", 1}});
  title.compute(list, 1, false);
  EXPECT_EQ(title.table(), (QList<HoverOffsetInfo>{{"A", 0, 62, 0, false}, {"B", 62, 124, 62, false}}));
  title.compute(list, 0, true);
  // Opening A adds its three rows: 62 + 3 * 62 = 248.
  EXPECT_EQ(title.table()[0], (HoverOffsetInfo{"A", 0, 248, 0, true}));
  EXPECT_EQ(title.table()[0].toString(),
            "HoverOffsetInfo{prevTitle: A, startOffset: 0.0, endOffset: 248.0, expend:true}");

  // With as many countries, the table keeps its titles and what it counted open; a new number of countries
  // starts it anew from their own flags, as a list opened again does.
  list[1].expand = true;
  list[0].country = "Renamed";
  title.compute(list, 1, false);
  // B is flagged open but still counts as closed, so it ends at 248 + 62 = 310.
  EXPECT_EQ(title.table(), (QList<HoverOffsetInfo>{{"A", 0, 248, 0, true}, {"B", 248, 310, 248, false}}));
  list.append(countries({{"C", 2}}));
  // Three countries instead of two rebuild the table: A is closed again, B is open with one row
  // and spans 62 to 186, and C follows.
  title.compute(list, 2, false);
  EXPECT_EQ(title.table(),
            (QList<HoverOffsetInfo>{
                {"Renamed", 0, 62, 0, false}, {"B", 62, 186, 62, true}, {"C", 186, 248, 186, false}}));
}

TEST(FloatingTitleTest, OneScrollChangeMovesByOneCountryAtMost) {
  FloatingTitle title;
  title.compute(countries({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}}), 0, false);
  EXPECT_FALSE(title.visible());
  EXPECT_TRUE(title.scrolled(30));
  EXPECT_TRUE(title.visible());
  EXPECT_EQ(title.text(), "A");

  // A jump past two countries moves on by one, naming the country that it left; the next changes catch up.
  for (const auto& [offset, index, text] : {std::tuple{200, 1, "A"},
                                            {201, 2, "B"},
                                            {202, 3, "C"},
                                            {203, 3, "D"},
                                            {100, 2, "D"},
                                            {99, 1, "C"},
                                            {90, 1, "B"},
                                            {0, 0, "B"}}) {
    // Going back lags in the same way: 100 lies in B, yet the index only drops from 3 to 2 and the
    // text still says D. At 90 the index stays at 1 while the text catches up to B.
    title.scrolled(offset);
    EXPECT_EQ(title.index(), index) << offset;
    EXPECT_EQ(title.text(), text) << offset;
  }
  EXPECT_FALSE(title.visible());
  // Comparisons with NaN are false, so such an offset must not bring the title back.
  title.scrolled(std::nan(""));
  EXPECT_FALSE(title.visible());
}

TEST_F(LocationScreenTest, TheBannerShowsAboveTheCountriesOnceTheNetworkHasItReady) {
  using Ad = api::ToponAdPlacement;
  blocs.admob.installConfig({.data = QList<Ad>{{"b", Ad::banner, {}, {}, "serverList"}}});
  blocs.admob.tryLoadBannerAd();
  EXPECT_FALSE(ui.shows("banner"));
  // Taken while there is no banner, to measure how far the list is pushed down.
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
  // One favourite was there already, and Berlin makes two.
  EXPECT_EQ(ui.property("favorites", "count"), 2);
  ui.click("favorites/group_berlin/favorite");
  EXPECT_EQ(ui.property("favorites", "count"), 1);

  ui.click("close");
  ui.waitForRoutes({"/home"});
  // Closing the list without a choice selects nothing.
  EXPECT_EQ(blocs.locations.state().selectedID, "");
  ui.click("locationCard");
  // Germany is not tapped again, so its rows show only if it stayed open while the list was
  // closed.
  ui.waitFor("countries/group_berlin");
}

}  // namespace
}  // namespace tarvikvpn::testing
