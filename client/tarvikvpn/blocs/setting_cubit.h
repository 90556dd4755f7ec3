// The user's settings. The language is loaded into the message lookup before its state is announced.
#pragma once

#include "client/common/state_holder.h"
#include "client/tarvikvpn/blocs/collaborators.h"
#include "client/tarvikvpn/l10n/l10n.h"

namespace tarvikvpn {

struct SettingState {
  bool saveLocations = true;
  Locale currentLocale = L10n::all().first();
  bool keepLogin = false;

  bool isRTL() const;
  bool operator==(const SettingState&) const = default;
};

class SettingCubit : public StateHolder<SettingState> {
 public:
  // Starts from the stored settings, and from the system's language when none is stored.
  SettingCubit(NativeHost& host, PreferencesRepository& preferences);

  void setCurrentLocale(const Locale& locale);
  void setKeepLogin(bool keep);
  void setSaveLocations(bool save);

 private:
  PreferencesRepository& preferences_;
};

}  // namespace tarvikvpn
