#include "client/tarvikvpn/blocs/setting_cubit.h"

#include "client/tarvikvpn/host/native_host.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"

namespace tarvikvpn {
namespace {

Locale startingLocale(NativeHost& host, const PreferencesRepository& preferences) {
  const QString system = L10n::convertLanguageCode(host.getSystemLocale().value_or(S::localeName()));
  const Locale candidate{preferences.localLanguageCode().value_or(system)};
  return L10n::isSupported(candidate) ? candidate : L10n::all().first();
}

}  // namespace

bool SettingState::isRTL() const {
  const QString language = currentLocale.language();
  return language == "ar" || language == "fa" || language == "he";
}

SettingCubit::SettingCubit(NativeHost& host, PreferencesRepository& preferences)
    : StateHolder({.saveLocations = preferences.saveLocations(),
                   .keepLogin = preferences.userKey().value_or(UserKey{}).keepLogin}),
      preferences_(preferences) {
  setCurrentLocale(startingLocale(host, preferences));
}

void SettingCubit::setCurrentLocale(const Locale& locale) {
  S::load(locale);
  preferences_.setLocalLanguageCode(locale.language());
  set(&SettingState::currentLocale, locale);
}

void SettingCubit::setKeepLogin(bool keep) {
  preferences_.updateUserKey({.keepLogin = keep});
  set(&SettingState::keepLogin, keep);
}

void SettingCubit::setSaveLocations(bool save) {
  preferences_.setSaveLocations(save);
  set(&SettingState::saveLocations, save);
}

}  // namespace tarvikvpn
