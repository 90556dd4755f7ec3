// The dialogs, the sheets and the overlay.
#include "client/tarvikvpn/dialogs/dialogs.h"
#include "tests/client/tarvikvpn/gallery/gallery.h"

namespace tarvikvpn::testing {
namespace {

// Gives the dialog a screen to lie over, and returns the navigator so that the call fits in as the
// first argument of a show function.
Navigator& overHome(Stage& stage) {
  stage.open({"/home"});
  return stage.navigator;
}

// The name becomes part of the test's name and of the picture's file name, so it must be unique
// and keep to letters, digits and underscores. The lambdas capture nothing, which lets them turn
// into the plain function pointers that Scene holds.
constexpr Scene kScenes[] = {
    {"alert",
     [](Stage& s) { showErrorAlert(overHome(s), "Your session has ended. <b>Please sign in again.</b>"); }},
    {"service_change", [](Stage& s) { showServiceChangeDialog(overHome(s)); }},
    {"device_limit", [](Stage& s) { showDeviceLimitDialog(overHome(s)); }},
    {"announcement",
     [](Stage& s) {
       showAnnounceDialog(overHome(s), {"New locations",
                                        QString("Zurich and Stockholm are now open to all. ").repeated(30)});
     }},
    {"upgrade",
     [](Stage& s) {
       showUpgradeDialog(overHome(s),
                         {.info = "Version 1.1\nConnects faster on slow networks.\nUses less memory.",
                          .websiteUrl = "https://example.org",
                          .directUrls = QStringList{"1", "2"}});
     }},
    {"upgrade_forced",
     [](Stage& s) {
       // The smallest window with twenty lines of text and six addresses: the tightest fit for
       // this dialog.
       s.app.window().resize(s.app.window().minimumSize());
       showUpgradeDialog(overHome(s), {.info = QString("This version is no longer served.\n").repeated(20),
                                       .forced = true,
                                       .directUrls = QStringList{"1", "2", "3", "4", "5", "6"}});
     }},
    {"data_collection", [](Stage& s) { showUserDataCollectionAlert(overHome(s), s.preferences); }},
    {"logout", [](Stage& s) { showLogoutDialog(overHome(s)); }},
    {"delete_account", [](Stage& s) { showDeleteAccountAlert(overHome(s)); }},
    {"reset_question", [](Stage& s) { showResetPasswordConfirm(overHome(s)); }},
    {"visitor", [](Stage& s) { showVisitorNeedRegisterDialog(overHome(s)); }},
    {"language", [](Stage& s) { showLanguageDialog(overHome(s), s.app.root()); }},
    {"loading",
     [](Stage& s) {
       // The overlay belongs to the app and not to the navigator, so it is shown directly over
       // whatever screen is open.
       s.open({"/login"});
       s.app.overlay().show();
     }},
    {"toast",
     [](Stage& s) {
       s.open({"/home"});
       // Raised through the error bloc, with a code and an empty message.
       s.blocs.err.add({{"100", ""}});
     }},
};

// The tests are named after prefix and scene, as in Dialogs/Gallery.Draws/alert.
INSTANTIATE_TEST_SUITE_P(Dialogs, Gallery, ::testing::ValuesIn(kScenes), nameOf);

}  // namespace
}  // namespace tarvikvpn::testing
