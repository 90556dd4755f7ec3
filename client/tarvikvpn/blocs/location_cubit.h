// Builds the location lists from the service's groups, and has the engine measure them.
#pragma once

#include "client/common/json.h"
#include "client/common/state_holder.h"
#include "client/common/task_scope.h"
#include "client/tarvikvpn/blocs/collaborators.h"
#include "client/tarvikvpn/blocs/location_state.h"

namespace tarvikvpn {

class LocationCubit : public StateHolder<LocationState> {
 public:
  LocationCubit(PreferencesRepository& preferences, VpnRepository& engine, VpnBloc& vpn);

  void updateGroups(const api::Groups& groups, qint64 memberLevel, const QString& congestionQueryPath,
                    qint64 loadRefreshInterval);
  void updateSelectedLocation(const QString& id);
  // Both toggle the location's favourite flag, and store it.
  void updateUserData(const ServerAreaGroup& location) { updateFavoriteList(location.group); }
  void updateFavoriteList(const api::Group& group);
  void updateCountryExpand(const ServerCountryGroup& country, bool expand);

  // The location to show and to connect to: the selected one, or else the first that an account of this
  // level may use. It also depends on the tunnel's status and the setting `saveLocations`.
  std::optional<ServerAreaGroup> selectedLocation(qint64 memberLevel) const;

  void close();

 private:
  void checkSavedSelection(const QList<api::Group>& available);
  Task<> startProxyGroupStatMonitor(QList<api::Group> groups, QString congestionQueryPath, qint64 interval);
  void mergeStatistics(const json::value& event);

  PreferencesRepository& preferences_;
  VpnRepository& engine_;
  VpnBloc& vpn_;
};

}  // namespace tarvikvpn
