/*
 * Shows the languages and applies a choice at once through the setting bloc, whose state change
 * makes the rows refresh. The account is then reloaded by a coroutine that holds the root and not
 * the dialog.
 */
#include "client/tarvikvpn/dialogs/language_dialog.h"

#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {
namespace {

using namespace std::chrono_literals;

// The service's own texts come in the fingerprint's language. This outlives the sheet.
Task<> reloadAccount(AppRoot& root) {
  co_await root.tasks.sleep(200ms);
  // The refresh depends on the fingerprint, so it is left out when this returns false.
  if (!root.blocs.app.loadFingerprint()) co_return;
  co_await root.tasks.sleep(200ms);
  co_await root.blocs.auth.onRefresh();
}

}  // namespace

LanguageDialog::LanguageDialog(AppRoot& root)
    : Dialog("dialogs/LanguageDialog.qml", OnBack::closes), root_(root) {
  connect(&root.blocs.setting, &StateNotifier::stateChanged, this, &View::changed);
}

QVariantList LanguageDialog::languages() const {
  const QString current = root_.blocs.setting.state().currentLocale.language();
  QVariantList rows;
  for (const Locale& locale : L10n::all()) {
    rows.append(QVariantMap{{"code", locale.language()},
                            {"title", L10n::getGlobalLanguageTitle(locale)},
                            {"name", L10n::getGlobalLanguageName(locale)},
                            {"current", locale.language() == current}});
  }
  return rows;
}

// `index` is a row of languages(), which keeps the order of L10n::all(); the two must stay in
// step.
void LanguageDialog::choose(int index) {
  root_.blocs.setting.setCurrentLocale(L10n::all().at(index));
  reloadAccount(root_);
}

}  // namespace tarvikvpn
