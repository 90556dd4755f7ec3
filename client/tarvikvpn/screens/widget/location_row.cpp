/*
 * Turns locations and countries into the maps that QML draws. `quality` works out the latency and
 * load entries for both kinds of row, and each row function then adds its own entries. A country
 * row builds a full location row for each of its groups, so a change to `locationRow` shows in
 * both places.
 */
#include "client/tarvikvpn/screens/widget/location_row.h"

#include "client/tarvikvpn/blocs/location_state.h"
#include "client/tarvikvpn/utils/assets.h"

namespace tarvikvpn {
namespace {

// Level 3 is the first to be tagged.
constexpr qint64 kHighestUntaggedLevel = 2;

// An unknown or empty word gives no icon.
QString loadIcon(const QString& load) {
  if (load == "high") return "assets/images/server_busy.svg";
  if (load == "moderate") return "assets/images/server_well.svg";
  if (load == "low") return "assets/images/server_idle.svg";
  return "";
}

// `serviceLoad` is the service's word, which stands in while the engine has measured none.
QVariantMap quality(const std::optional<ServerGroupInfo>& info, const QString& serviceLoad, LoadWord word) {
  // 0 stands for no measurement: the latency text is then empty and the grade "good". At 300 the
  // grade is still "good", at 301 "fair" and at 501 "poor"; from 1000 on the text is empty again
  // while the grade stays "poor".
  const qint64 rtt = info ? info->minRtt() : 0;
  const QString measuredLoad = info ? info->congestion.value_or("") : "";
  const QString debugLoad = info ? measuredLoad : serviceLoad;
  return {{"latency", rtt >= 1 && rtt <= 999 ? QString("%1ms").arg(rtt) : ""},
          {"latencyGrade", rtt > 500 ? "poor" : (rtt > 300 ? "fair" : "good")},
          {"loadIcon", loadIcon(measuredLoad.isEmpty() ? serviceLoad : measuredLoad)},
          {"debugLoad", word == LoadWord::shown ? debugLoad : ""}};
}

}  // namespace

QVariantMap locationRow(const LocationState& state, const ServerAreaGroup& location, LoadWord word) {
  const api::Group& group = location.group;
  QVariantMap row = quality(state.queryServerGroupInfo(group.id), group.congestion.value_or(""), word);
  row.insert({{"id", group.id},
              {"name", group.name},
              {"flag", Assets::getCountryFlagImage(group.flag)},
              {"selected", group.id == state.selectedID},
              {"subTitle", group.subTitle.value_or("")},
              {"tagged", group.memberLevel > kHighestUntaggedLevel},
              {"favorite", location.favorite}});
  return row;
}

QVariantMap countryRow(const LocationState& state, const ServerCountryGroup& country, LoadWord word) {
  QStringList ids;
  QVariantList groups;
  for (const ServerAreaGroup& location : country.groups) {
    ids.append(location.group.id);
    groups.append(locationRow(state, location, word));
  }
  // A country has no load word of its own from the service, so without a measured load it shows no
  // icon.
  QVariantMap row = quality(state.queryGroupsWithMinPingInGroup(ids), "", word);
  // The country's name serves as its id too.
  row.insert({{"id", country.country},
              {"name", country.country},
              {"flag", Assets::getCountryFlagImage(country.flag)},
              {"selected", country.isHaveSelectedLocation(state.selectedID)},
              {"expand", country.expand},
              {"groups", groups}});
  return row;
}

}  // namespace tarvikvpn
