/*
 * Fills a QML property map with the catalogue's messages in the current language, and refills it
 * when the locale changes.
 */
#include "client/tarvikvpn/app/texts.h"

#include "client/tarvikvpn/blocs/setting_cubit.h"
#include "client/tarvikvpn/l10n/catalogue.h"
#include "client/tarvikvpn/l10n/s.h"

namespace tarvikvpn {

Texts::Texts(const SettingCubit& settings) : QQmlPropertyMap(this, nullptr) {
  reload(settings.state().isRTL());
  settings.listen(this, [this](const SettingState& before, const SettingState& now) {
    if (now.currentLocale != before.currentLocale) reload(now.isRTL());
  });
}

void Texts::reload(bool rightToLeft) {
  // Overwriting a key updates the QML bindings that read it.
  for (const Message& message : catalogue()) insert(QString::fromLatin1(message.key), S::text(message.key));
  insert("isRTL", rightToLeft);
}

}  // namespace tarvikvpn
