/*
 * Describes each dialog as a QML file with a map of properties, or as a class of its own where it
 * needs more, and hands it to the navigator. The navigator takes ownership, so the pointer that
 * comes back is for connecting to and not for deleting. Plain notices go through showAlert;
 * questions go through ask, which turns message keys into texts for confirm.
 */
#include "client/tarvikvpn/dialogs/dialogs.h"

#include "client/ostrel_api/model/service_settings.h"
#include "client/tarvikvpn/dialogs/language_dialog.h"
#include "client/tarvikvpn/dialogs/new_version_dialog.h"
#include "client/tarvikvpn/dialogs/visitor_need_register_dialog.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"

namespace tarvikvpn {
namespace {

// By default a back request leaves the alert open, so a notice cannot be dismissed that way unless
// the caller passes `closes`.
Dialog* showAlert(Navigator& navigator, QVariantMap properties,
                  Dialog::OnBack onBack = Dialog::OnBack::stays) {
  return navigator.show(
      std::make_unique<Dialog>("dialogs/widget/CustomAlertDialog.qml", onBack, std::move(properties)));
}

// The texts are message keys.
struct Question {
  // Callers use designated initializers, which must follow the order of these fields; moving one
  // breaks them.
  const char* title;
  const char* content;
  const char* confirm;
  const char* cancel = "cancel";
  // The defaults fit a question whose cancel button is the favoured one, so callers name only what
  // differs.
  bool favoursCancel = true;
  bool warns = false;
};

// Takes finished texts, for a caller that has no message keys; all others come through ask.
Dialog* confirm(Navigator& navigator, const QVariantMap& properties) {
  return navigator.show(
      std::make_unique<Dialog>("dialogs/widget/CustomConfirmDialog.qml", Dialog::OnBack::stays, properties));
}

Dialog* ask(Navigator& navigator, const Question& question) {
  // The keys are looked up once, in the language current when the dialog is built.
  return confirm(navigator, {{"title", S::text(question.title)},
                             {"content", S::text(question.content)},
                             {"confirmText", S::text(question.confirm)},
                             {"cancelText", S::text(question.cancel)},
                             {"favoursCancel", question.favoursCancel},
                             {"warns", question.warns}});
}

}  // namespace

Dialog* showErrorAlert(Navigator& navigator, const QString& message, bool allowSkip) {
  return showAlert(navigator, {{"content", message}},
                   allowSkip ? Dialog::OnBack::closes : Dialog::OnBack::stays);
}

Dialog* showServiceChangeDialog(Navigator& navigator) {
  return showAlert(navigator,
                   {{"title", S::text("service_change_title")}, {"content", S::text("service_change")}});
}

Dialog* showDeviceLimitDialog(Navigator& navigator) {
  return showAlert(navigator,
                   {{"title", S::text("device_limit_title")}, {"content", S::text("device_limit_text")}});
}

Dialog* showAnnounceDialog(Navigator& navigator, const api::Announce& announce) {
  Dialog* dialog = showAlert(
      navigator, {{"title", announce.title}, {"content", announce.content}, {"maximumHeight", 400}});
  // The address is copied, since `announce` is only borrowed and may be gone when OK is pressed.
  // An empty address opens nothing.
  QObject::connect(dialog, &Dialog::accepted, [url = announce.url] { openExternalUrl(url); });
  return dialog;
}

// A forced upgrade is shown as not closable. A missing website address becomes an empty text and
// missing direct addresses an empty list; of six direct addresses the first four are passed on.
Dialog* showUpgradeDialog(Navigator& navigator, const api::Upgrade& upgrade) {
  constexpr int kMostDirectUrls = 4;
  return navigator.show(std::make_unique<NewVersionDialog>(
      QVariantMap{{"info", upgrade.info},
                  {"closable", !upgrade.forced},
                  {"storeUrl", upgrade.url},
                  {"websiteUrl", upgrade.websiteUrl.value_or("")},
                  {"directUrls", upgrade.directUrls.value_or(QStringList()).mid(0, kMostDirectUrls)}}));
}

Dialog* showUserDataCollectionAlert(Navigator& navigator, PreferencesRepository& preferences) {
  Dialog* dialog = ask(navigator, {.title = "user_data_collection_title",
                                   .content = "user_data_collection_content",
                                   .confirm = "agree",
                                   .cancel = "disagree",
                                   .favoursCancel = false});
  // `preferences` is held by reference and must outlive the dialog. Disagreeing records nothing
  // here.
  QObject::connect(dialog, &Dialog::accepted,
                   [&preferences] { preferences.setShowedUserDataCollectionDialog(); });
  return dialog;
}

Dialog* showLogoutDialog(Navigator& navigator) {
  return ask(navigator, {.title = "logout_title", .content = "logout_text", .confirm = "logout"});
}

Dialog* showDeleteAccountAlert(Navigator& navigator) {
  // The one question that sets `warns`; it still favours cancel.
  return ask(
      navigator,
      {.title = "delete_account", .content = "delete_account_content", .confirm = "agree", .warns = true});
}

Dialog* showResetPasswordConfirm(Navigator& navigator) {
  return ask(navigator, {.title = "reset_password", .content = "reset_alert_content", .confirm = "confirm"});
}

Dialog* showVisitorNeedRegisterDialog(Navigator& navigator) {
  return navigator.show(std::make_unique<VisitorNeedRegisterDialog>(navigator));
}

Dialog* showLanguageDialog(Navigator& navigator, AppRoot& root) {
  return navigator.show(std::make_unique<LanguageDialog>(root));
}

// The code-entry control's own question, in the same words in every language.
Dialog* showPasteCodeDialog(Navigator& navigator, const QString& code) {
  // Goes past ask, which would look these words up as message keys.
  return confirm(navigator, {{"title", "Paste Code"},
                             {"content", "Do you want to paste this code " + code + " ?"},
                             {"confirmText", "Paste"},
                             {"cancelText", "Cancel"},
                             {"favoursCancel", false}});
}

}  // namespace tarvikvpn
