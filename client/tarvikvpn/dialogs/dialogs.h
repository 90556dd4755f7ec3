// The app's dialogs. Each function shows one and returns it; connect to its `accepted` for what is to follow
// its OK or confirm button, or await its `closed`.
#pragma once

#include "client/tarvikvpn/dialogs/external_url.h"
#include "client/tarvikvpn/routes/navigator.h"

namespace tarvikvpn {

namespace api {
struct Announce;
struct Upgrade;
}  // namespace api

// With `allowSkip`, a back request closes it without accepting it.
Dialog* showErrorAlert(Navigator& navigator, const QString& message, bool allowSkip = true);
Dialog* showServiceChangeDialog(Navigator& navigator);
Dialog* showDeviceLimitDialog(Navigator& navigator);
// OK opens the announcement's address.
Dialog* showAnnounceDialog(Navigator& navigator, const api::Announce& announce);
Dialog* showUpgradeDialog(Navigator& navigator, const api::Upgrade& upgrade);

// Agreeing is recorded in the preferences.
Dialog* showUserDataCollectionAlert(Navigator& navigator, PreferencesRepository& preferences);
Dialog* showLogoutDialog(Navigator& navigator);
Dialog* showDeleteAccountAlert(Navigator& navigator);
Dialog* showResetPasswordConfirm(Navigator& navigator);
// Asks before a code from the clipboard goes into the code cells.
Dialog* showPasteCodeDialog(Navigator& navigator, const QString& code);

Dialog* showVisitorNeedRegisterDialog(Navigator& navigator);
Dialog* showLanguageDialog(Navigator& navigator, AppRoot& root);

}  // namespace tarvikvpn
