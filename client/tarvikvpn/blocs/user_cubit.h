// The record of the signed-in account. It stays when the user signs out.
#pragma once

#include "client/common/state_holder.h"
#include "client/ostrel_api/model/account.h"
#include "client/tarvikvpn/blocs/collaborators.h"

namespace tarvikvpn {

struct UserState {
  api::UserConfig userConfig;
  QList<api::UserData> userDatas;

  bool guestUser() const { return userConfig.accountRole == "guest"; }
  bool operator==(const UserState&) const = default;
};

class UserCubit : public StateHolder<UserState> {
 public:
  explicit UserCubit(PreferencesRepository& preferences) : preferences_(preferences) {}

  // Also stores the session token.
  void updateUserConfig(const api::UserConfig& config);
  void updateUserDataList(const QList<api::UserData>& list);

 private:
  PreferencesRepository& preferences_;
};

}  // namespace tarvikvpn
