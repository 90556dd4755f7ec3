#include "client/tarvikvpn/blocs/user_cubit.h"

#include "client/tarvikvpn/repositories/preferences_repository.h"

namespace tarvikvpn {

void UserCubit::updateUserConfig(const api::UserConfig& config) {
  set(&UserState::userConfig, config);
  preferences_.setAuthorization(config.authorization);
}

void UserCubit::updateUserDataList(const QList<api::UserData>& list) { set(&UserState::userDatas, list); }

}  // namespace tarvikvpn
