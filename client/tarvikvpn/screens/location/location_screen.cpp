#include "client/tarvikvpn/screens/location/location_screen.h"

#include "client/tarvikvpn/root/app_root.h"
#include "client/tarvikvpn/screens/widget/location_row.h"
#include "client/tarvikvpn/widget/item_host.h"

namespace tarvikvpn {
namespace {

QList<QVariantMap> rowsOf(const LocationState& state, const QList<ServerAreaGroup>& locations) {
  QList<QVariantMap> rows;
  for (const ServerAreaGroup& location : locations) rows.append(locationRow(state, location));
  return rows;
}

std::optional<ServerAreaGroup> findLocation(const LocationState& state, const QString& groupId) {
  for (const ServerAreaGroup& location : state.allLocations()) {
    if (location.group.id == groupId) return location;
  }
  return std::nullopt;
}

}  // namespace

LocationScreen::LocationScreen(const ScreenContext& context)
    : Screen(context, "screens/location/LocationScreen.qml") {
  connect(&blocs().locations, &StateNotifier::stateChanged, listening(), [this] { updateRows(); });
  updateRows();
  watch({&blocs().admob});
  blocs().admob.tryLoadBannerAd();
  const QList<ServerCountryGroup>& countries = blocs().locations.state().countryGroups;
  if (!countries.isEmpty()) {
    expandCountry(0, countries.first().expand);
    followsScrolling_ = true;
  }
}

bool LocationScreen::showsBanner() const { return blocs().admob.showsView(AdKind::banner); }

void LocationScreen::placeBanner(QQuickItem* box) { fillWith(box, blocs().admob.createView(AdKind::banner)); }

void LocationScreen::updateRows() {
  const LocationState& state = blocs().locations.state();
  const LoadWord word = blocs().debug.state().debugAppModel.debugMode ? LoadWord::shown : LoadWord::hidden;
  QList<QVariantMap> countries;
  for (const ServerCountryGroup& country : state.countryGroups)
    countries.append(countryRow(state, country, word));
  countries_.setRows(countries);
  favorites_.setRows(rowsOf(state, state.favoriteGroups()));
  recents_.setRows(rowsOf(state, state.recentGroups()));
}

void LocationScreen::toggleCountry(const QString& name) {
  const QList<ServerCountryGroup>& countries = blocs().locations.state().countryGroups;
  const auto country = std::ranges::find(countries, name, &ServerCountryGroup::country);
  if (country != countries.end()) expandCountry(country - countries.begin(), !country->expand);
}

void LocationScreen::expandCountry(qsizetype index, bool expanded) {
  const ServerCountryGroup country = blocs().locations.state().countryGroups[index];
  blocs().locations.updateCountryExpand(country, expanded);
  title_.compute(blocs().locations.state().countryGroups, index, expanded);
}

void LocationScreen::scrolled(double offset) {
  if (followsScrolling_ && title_.scrolled(offset)) emit floatingTitleChanged();
}

void LocationScreen::toggleFavorite(const QString& groupId) {
  if (const auto location = findLocation(blocs().locations.state(), groupId)) {
    blocs().locations.updateUserData(*location);
  }
}

void LocationScreen::choose(const QString& groupId) {
  if (const auto location = findLocation(blocs().locations.state(), groupId)) {
    close(QVariant::fromValue(location->group));
  }
}

}  // namespace tarvikvpn
