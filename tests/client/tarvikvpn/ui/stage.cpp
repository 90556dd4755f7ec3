/*
 * Builds the app on a temporary profile and fills its state by hand, since no engine or service
 * will. The constructor shows the window and waits until it is active. After that signIn writes
 * the account and the places into the blocs through force, open lays out the pages, and setStatus
 * changes only the displayed tunnel status.
 */
#include "tests/client/tarvikvpn/ui/stage.h"

#include <QTest>

#include "tests/client/support/scripted_server.h"

namespace tarvikvpn::testing {
namespace {

struct Place {
  const char* flag;
  const char* country;
  const char* city;
  qint64 latency;
  const char* load;
  const char* subTitle = "";
  qint64 memberLevel = 0;
};

// Rows of one country must stand together, as addPlace compares a row only with the last country
// added.
constexpr Place kPlaces[] = {
    {"de", "Germany", "Frankfurt", 38, "low", "Streaming"},
    {"de", "Germany", "Berlin", 52, "moderate"},
    {"de", "Germany", "Munich", 47, "low", "Members only", 3},
    {"nl", "Netherlands", "Amsterdam", 44, "low"},
    {"gb", "United Kingdom", "London", 61, "moderate"},
    {"us", "United States", "New York", 128, "high"},
    {"us", "United States", "Los Angeles", 214, "low"},
    {"ca", "Canada", "Toronto", 142, "low"},
    {"jp", "Japan", "Tokyo", 342, "moderate"},
    {"br", "Brazil", "São Paulo", 517, "high"},
    {"ch", "Switzerland", "Zurich", 49, "low"},
    {"se", "Sweden", "Stockholm", 66, "low"},
    {"tr", "Türkiye", "Istanbul", 1000, "moderate"},
    {"sg", "Singapore", "Singapore", 263, "low"},
    {"au", "Australia", "Sydney", 391, "low"},
};

void addPlace(LocationState& state, const Place& place) {
  // "New York" becomes new-york. The id is also the key of groupInfoMap, so two cities must not
  // share one.
  const QString id = QString(place.city).toLower().replace(' ', '-');
  const api::Group group{.id = id,
                         .name = place.city,
                         .code = QString(place.flag).toUpper(),
                         .flag = place.flag,
                         .subTitle = place.subTitle,
                         .country = place.country,
                         .memberLevel = place.memberLevel};
  // Frankfurt opens a group for Germany, Berlin and Munich join it, and Amsterdam opens the next.
  // The check for an empty list comes first because last() needs an element.
  if (state.countryGroups.isEmpty() || state.countryGroups.last().country != place.country) {
    state.countryGroups.append({.country = place.country, .flag = place.flag});
  }
  state.groups.append(group);
  state.countryGroups.last().groups.append({.favorite = id == "tokyo", .group = group});
  state.groupInfoMap[id] = {.id = id, .pingValues = {place.latency}, .congestion = place.load};
}

AppSettings settingsIn(const QString& folder) {
  // Starts empty, so variables set on the machine do not reach the settings.
  QProcessEnvironment environment;
  environment.insert("TARVIK_PROFILE_DIR", folder);
  environment.insert("TARVIK_API_BASE_URLS", kDeadServer);
  return AppSettings::load(folder, environment).value();
}

}  // namespace

// The folder and the fake hosts are declared before the app in the class, so they exist when it is
// constructed; that order must stay.
Stage::Stage() : app(settingsIn(folder_.path()), {clock, native, tray, ads}) {
  EXPECT_TRUE(blocs.app.loadFingerprint());
  app.window().show();
  app.window().requestActivate();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&app.window()));
}

void Stage::signIn() {
  preferences.setAlreadyLogin(true);
  preferences.updateUserKey({.email = "dana@example.org"});
  force(blocs.user, [](UserState& user) {
    user.userConfig = {.memberLevel = 3, .token = "t0ken", .accountRole = "free"};
  });
  force(blocs.app, [](MyAppState& state) { state.appConfig.inviteUrl = "http://127.0.0.1:1/invite"; });
  force(blocs.locations, [](LocationState& state) {
    for (const Place& place : kPlaces) addPlace(state, place);
  });
}

void Stage::open(const QStringList& routes) {
  // The list must not be empty. The first route becomes the bottom of the stack, and the rest go
  // on top in order.
  navigator.replaceAll(routes.first());
  for (const QString& route : routes.mid(1)) navigator.push(route);
  ui.settle();
}

void Stage::setStatus(OstrelXStatus status) {
  force(blocs.vpn, [&](VpnState& vpn) { vpn.status = status; });
}

}  // namespace tarvikvpn::testing
