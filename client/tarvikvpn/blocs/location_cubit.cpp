#include "client/tarvikvpn/blocs/location_cubit.h"

#include <algorithm>

#include "client/common/debug_print.h"
#include "client/common/model_codec.h"
#include "client/ostrel_api/ostrel_app_api.h"
#include "client/tarvikvpn/blocs/vpn_bloc.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"
#include "client/tarvikvpn/repositories/vpn_repository.h"

namespace tarvikvpn {
namespace {

// Groups of this level and above are offered to test accounts only, which have exactly this level.
constexpr qint64 kTesterLevel = 9999;

const QString& idOf(const ServerAreaGroup& location) { return location.group.id; }

// Countries come in the order of their first group, whose flag they take.
QList<ServerCountryGroup> byCountry(const QList<api::Group>& groups, const QList<ServerAreaGroup>& stored) {
  QList<ServerCountryGroup> countries;
  for (const api::Group& group : groups) {
    const auto known = std::ranges::find(stored, group.id, idOf);
    ServerAreaGroup location = known == stored.end() ? ServerAreaGroup{} : *known;
    location.group = group;

    const auto country = std::ranges::find(countries, group.country, &ServerCountryGroup::country);
    if (country == countries.end()) {
      countries.append({.country = group.country, .flag = group.flag, .groups = {location}});
    } else {
      country->groups += location;
    }
  }
  return countries;
}

}  // namespace

LocationCubit::LocationCubit(PreferencesRepository& preferences, VpnRepository& engine, VpnBloc& vpn)
    : preferences_(preferences), engine_(engine), vpn_(vpn) {
  engine_.onWindowsProxyGroupStatChange.listen([this](const json::value& event) { mergeStatistics(event); });
}

void LocationCubit::close() {
  engine_.stopProxyGroupStatMonitor();
  engine_.onWindowsProxyGroupStatChange.close();
}

void LocationCubit::updateGroups(const api::Groups& groups, qint64 memberLevel,
                                 const QString& congestionQueryPath, qint64 loadRefreshInterval) {
  QList<api::Group> available = groups.normal.list;
  if (memberLevel != kTesterLevel) {
    available.removeIf([](const api::Group& group) { return group.memberLevel >= kTesterLevel; });
  }
  checkSavedSelection(available);
  update([&](LocationState& next) {
    next.countryGroups = byCountry(available, preferences_.groupInfos());
    next.groups = available;
  });
  startProxyGroupStatMonitor(available, congestionQueryPath, loadRefreshInterval);
}

void LocationCubit::checkSavedSelection(const QList<api::Group>& available) {
  const auto saved = preferences_.selectedLocationID();
  if (saved) debugPrint("historySelectedID:" + *saved);
  const bool offered = saved && std::ranges::count(available, *saved, &api::Group::id) > 0;
  const bool connected = vpn_.state().connected();
  if (!offered) {
    if (connected) vpn_.add(DisconnectVPN{});
    preferences_.setSelectedLocationID("");
  }
  update([&](LocationState& next) {
    next.selectedID = offered && (connected || preferences_.saveLocations()) ? *saved : QString();
    next.showServicesChangeDialog = !offered && connected;
  });
}

Task<> LocationCubit::startProxyGroupStatMonitor(QList<api::Group> groups, QString congestionQueryPath,
                                                 qint64 interval) {
  const QString error =
      co_await engine_.startProxyGroupStatMonitor({.apiUrls = ApiUrls::listOf(preferences_.appApisInUse()),
                                                   .serverGroups = groups,
                                                   .loadApiPath = api::kApiPath + congestionQueryPath,
                                                   .loadRefreshInterval = interval,
                                                   .storeFileDir = engine_.dataFolder()});
  debugPrint("startProxyGroupStatMonitor result:" + error);
}

void LocationCubit::mergeStatistics(const json::value& event) {
  if (!event.is_object()) return;
  auto merged = state().groupInfoMap;
  for (const auto& entry : event.get_object()) {
    const auto info = readJson<ServerGroupInfo>(entry.value());
    if (!info) return debugPrint("ProxyGroupStat data parse fail:" + jsonText(event));
    merged.insert(toQString(entry.key()), *info);
  }
  set(&LocationState::groupInfoMap, merged);
}

void LocationCubit::updateSelectedLocation(const QString& id) { set(&LocationState::selectedID, id); }

void LocationCubit::updateFavoriteList(const api::Group& group) {
  update([&](LocationState& next) {
    for (ServerCountryGroup& country : next.countryGroups) {
      const auto location = std::ranges::find(country.groups, group.id, idOf);
      if (location == country.groups.end()) continue;
      location->favorite = !location->favorite;
      return;
    }
  });
  preferences_.updateGroupInfo(state().allLocations());
}

void LocationCubit::updateCountryExpand(const ServerCountryGroup& country, bool expand) {
  update([&](LocationState& next) {
    const auto entry = std::ranges::find(next.countryGroups, country.country, &ServerCountryGroup::country);
    if (entry != next.countryGroups.end()) entry->expand = expand;
  });
}

std::optional<ServerAreaGroup> LocationCubit::selectedLocation(qint64 memberLevel) const {
  const QList<ServerAreaGroup> locations = state().allLocations();
  const auto usable = std::ranges::find_if(locations, [memberLevel](const ServerAreaGroup& location) {
    return location.group.memberLevel <= memberLevel;
  });
  const std::optional<ServerAreaGroup> fallback =
      usable == locations.end() ? std::nullopt : std::optional(*usable);
  const bool forgotten = vpn_.state().status == OstrelXStatus::disconnected && !preferences_.saveLocations();
  if (forgotten || state().selectedID.isEmpty()) return fallback;
  const auto selected = std::ranges::find_if(locations, [this](const ServerAreaGroup& location) {
    return sameGroupId(location.group.id, state().selectedID);
  });
  return selected == locations.end() ? fallback : *selected;
}

}  // namespace tarvikvpn
