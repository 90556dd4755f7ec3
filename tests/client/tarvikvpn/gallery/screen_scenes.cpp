// The screens of the main road, and those that end it.
#include "client/tarvikvpn/widget/card_swiper/card_swiper_state.h"
#include "client/tarvikvpn/widget/net_picture.h"
#include "tests/client/support/scripted_server.h"
#include "tests/client/tarvikvpn/gallery/gallery.h"

namespace tarvikvpn::testing {
namespace {

using enum OstrelXStatus;

// Replaces the whole VPN state before the screen opens, so a scene names only the fields that
// differ from the defaults; {} is the plain home screen.
void showHome(Stage& stage, const VpnState& vpn) {
  force(stage.blocs.vpn, [&](VpnState& state) { state = vpn; });
  stage.open({"/home"});
}

// The home screen with three ad cards; the front one has a picture, wider than the card, from the web.
void showCards(Stage& stage) {
  // Never destroyed: by the time that statics go, Qt's own are gone.
  static auto* pictures = new ScriptedServer;
  // The body, the status and the content type of the answer. The server is shared by the scenes
  // and languages that run in this process, so setting the same answer again does no harm.
  pictures->answers["/one.svg"] = {
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400">)"
      R"(<rect width="400" height="400" fill="#4BC8F2"/><circle cx="200" cy="200" r="150" fill="#366EF4"/></svg>)",
      200, "image/svg+xml"};
  // Only the first card has a picture address; the second and third are given nothing but their
  // first field, which shows how cards without a picture look beside it.
  force(stage.blocs.app, [](MyAppState& app) {
    app.adConfig = api::AdConfig{
        .ads = api::AdsConfig{
            .banner = api::AdsBanner{.data = {{"one", pictures->url() + "/one.svg"}, {"two"}, {"three"}}}}};
  });
  showHome(stage, {});
  // The picture comes over HTTP, after the screen has opened. Without this wait the scene could
  // end, and be saved, before the picture is there.
  eventually([&] {
    return stage.ui.property("cards/card_one/netPicture", "status").value<NetPicture::Status>() ==
           NetPicture::Status::Ready;
  });
}

void showLocations(Stage& stage) {
  // Chosen before the screen opens, so that the list starts out with a selected location; the
  // click then goes to the row of that location's country.
  stage.blocs.locations.updateSelectedLocation("frankfurt");
  stage.open({"/home", "/location"});
  stage.ui.click("country_Germany");
}

// The order matters to showSteps: the first two routes are opened together, and the later ones are
// pushed one by one as the flow goes on.
const QStringList kRegister{"/login", "/login/register/email", "/login/register/code",
                            "/login/register/password"};
const QStringList kReset{"/login", "/login/reset/email", "/login/reset/code", "/login/reset/password"};

// The first `steps` screens of a flow, with a code on its way to `email`.
template <class Form>
void showSteps(Stage& stage, Form& form, const QStringList& routes, qsizetype steps) {
  // The flow starts with the login screen below and the email screen on top, where the address can
  // be typed.
  stage.open(routes.mid(0, 2));
  stage.ui.type("email", "new.user@example.org");
  stage.ui.press(Qt::Key_Tab);
  // Written straight into the state, so no server has to send a code. The lambda is generic
  // because the registration and the reset have state types of their own, which share these two
  // fields.
  force(form, [](auto& state) {
    state.verificationState = VerificationState::start;
    state.codeCount = 87;
  });
  // The email screen is open already and counts as the first step. With 1 step nothing is pushed;
  // with 3, mid(2, 2) yields the code and the password screens. Steps must be at least 1, for with
  // 0 the length would be -1, which takes all the rest of the list.
  for (const QString& route : routes.mid(2, steps - 1)) stage.navigator.push(route);
  stage.ui.settle();
}

// Needs the password screen on top. The two entries differ in a single letter, and Tab then moves
// the focus out of the second field.
void showMismatch(Stage& stage) {
  stage.ui.type("password", "correct horse");
  stage.ui.type("rePassword", "correct house");
  stage.ui.press(Qt::Key_Tab);
}

// Scenes that need another kind of user change the user's state before they call this, so the menu
// is built from it.
void showMenu(Stage& stage) {
  stage.open({"/home"});
  stage.ui.click("menu");
}

constexpr Scene kScenes[] = {
    {"splash",
     [](Stage& s) {
       // Without an engine the splash would move on at once.
       struct Splash : Screen {
         // Shows the same QML as the splash, but on a plain Screen, so that no code of the real
         // page's own takes it further.
         explicit Splash(const ScreenContext& context)
             : Screen(context, "screens/splash/AdSplashScreen.qml") {}
       };
       s.navigator.pushPage<Splash>();
     }},
    {"login", [](Stage& s) { s.open({"/login"}); }},
    {"login_ready",
     [](Stage& s) {
       // Login lies over home here, while the plain login scene has it as the only screen.
       s.open({"/home", "/login"});
       s.ui.click("keepLogin");
       s.ui.type("password", "correct horse");
     }},
    {"login_refused",
     [](Stage& s) {
       // Two messages at once in the smallest window, where the form has the least room for them.
       s.app.window().resize(s.app.window().minimumSize());
       s.open({"/login"});
       // Forced after the screen is open, so the messages appear on a form that already stands
       // there.
       force(s.blocs.login, [](LoginState& form) {
         form.verifyEmailFailure = {"2002", "This account does not exist."};
         form.verifyPasswordFailure = {"51005", "The password is incorrect."};
       });
     }},
    {"home", [](Stage& s) { showHome(s, {}); }},
    {"home_connecting", [](Stage& s) { showHome(s, {.status = connecting}); }},
    {"home_connected",
     [](Stage& s) { showHome(s, {.status = connected, .windowsNetworkSpeed = {8'700'000, 415'000}}); }},
    {"home_cards", showCards},
    {"home_cards_dragged",
     [](Stage& s) {
       showCards(s);
       // Held by its upper half and half-way out to the right.
       auto* cards = s.ui.find("cards")->findChild<CardSwiperState*>();
       // The second call moves the card 120 to the side and 0 in height. No end of the drag
       // follows, so the card stays where it is held instead of flying off or springing back.
       cards->dragStarted(10, 366);
       cards->dragUpdated(120, 0);
     }},
    {"home_ad_cover",
     [](Stage& s) {
       s.blocs.admob.installConfig(
           {.data = QList<api::ToponAdPlacement>{{"i", api::ToponAdPlacement::interstitial, false}}});
       // The fake plug-in goes by the placement's id, which must be the one in the configuration
       // above.
       s.ads.ready = {"i"};
       showHome(s, {});
       // The cover stays while the fake plug-in never reports the ad as showing.
       s.blocs.vpn.hooks.beforeConnectTrigger();
       // The hook is called directly, in place of a real connect, and the cover may come up only
       // later, so the scene waits for it.
       s.ui.waitFor("interLoadingCover");
     }},
    {"home_native_ad",
     [](Stage& s) {
       s.blocs.admob.installConfig(
           {.data = QList<api::ToponAdPlacement>{{"n", api::ToponAdPlacement::native, false, {}, "home"}}});
       s.ads.ready = {"n"};
       // Asked for before home opens, and after both the configuration and the ready list are in
       // place, since the load depends on the two.
       s.blocs.admob.tryLoadNativeAd();
       showHome(s, {});
     }},
    {"home_split",
     [](Stage& s) {
       force(s.blocs.split, [](SplitState& split) { split.enabled = true; });
       showHome(s, {.status = connected});
     }},
    {"home_stalled", [](Stage& s) { showHome(s, {.status = connected, .online = false}); }},
    {"home_offline",
     [](Stage& s) { showHome(s, {.status = connected, .online = false, .localOnline = false}); }},
    {"home_disconnecting", [](Stage& s) { showHome(s, {.status = disconnecting}); }},
    {"home_errors",
     [](Stage& s) {
       // The smallest window has to hold a connect error and a failed refresh together.
       s.app.window().resize(s.app.window().minimumSize());
       s.blocs.locations.updateSelectedLocation("munich");
       showHome(s, {.status = configError, .connectError = {"DE-1003", "no node answered"}});
       // F5 asks for a refresh, whose failure is reported some time later; the scene is complete
       // only when that message is there too.
       s.ui.press(Qt::Key_F5);
       s.ui.waitFor("refreshFailed");
     }},
    {"location", showLocations},
    {"location_banner",
     [](Stage& s) {
       s.blocs.admob.installConfig({.data = QList<api::ToponAdPlacement>{
                                        {"b", api::ToponAdPlacement::banner, {}, {}, "serverList"}}});
       s.ads.ready = {"b"};
       showLocations(s);
       // The item's name ends in the placement's id, so this waits for the banner configured
       // above.
       s.ui.waitFor("banner/adView_b");
     }},
    {"location_scrolled",
     [](Stage& s) {
       showLocations(s);
       // Drags upwards by 120, which moves the list on towards its end.
       s.ui.drag("countries", {0, -120});
     }},
    {"location_favorite",
     [](Stage& s) {
       showLocations(s);
       // Marks munich first, so that the tab opened next has an entry to show.
       s.ui.click("group_munich/favorite");
       s.ui.click("tab1");
     }},
    {"location_recent",
     [](Stage& s) {
       showLocations(s);
       s.ui.click("tab2");
       // The tabs slide sideways. Once the centre of the recent page meets that of the frame
       // around it, the slide is over and the picture shows one page instead of parts of two.
       eventually([&] { return s.ui.centerOf("recents").x() == s.ui.centerOf("pages").x(); });
     }},
    {"menu",
     [](Stage& s) {
       force(s.blocs.user, [](UserState& user) { user.userConfig.memberLevel = 9999; });
       s.blocs.app.updateUpgrade(api::Upgrade{.ver = 9000, .url = "https://example.org"});
       showMenu(s);
     }},
    {"menu_guest",
     [](Stage& s) {
       force(s.blocs.user, [](UserState& user) { user.userConfig.accountRole = "guest"; });
       showMenu(s);
     }},
    {"register_email", [](Stage& s) { showSteps(s, s.blocs.registration, kRegister, 1); }},
    {"register_email_refused",
     [](Stage& s) {
       // Opened by hand, because showSteps would type a complete address and go on to the state
       // after it. This address lacks a dot after the @, and Tab leaves the field with it.
       s.open(kRegister.mid(0, 2));
       s.ui.type("email", "new.user@example");
       s.ui.press(Qt::Key_Tab);
     }},
    {"register_code",
     [](Stage& s) {
       showSteps(s, s.blocs.registration, kRegister, 2);
       // Four digits, one short of the five that the scenes with a wrong code type, so the entry
       // is still unfinished.
       s.ui.type("code", "4711");
     }},
    {"register_code_wrong",
     [](Stage& s) {
       showSteps(s, s.blocs.registration, kRegister, 2);
       s.ui.type("code", "47110");
       // Set last, after the typing, so that the scene ends with this failure whatever an edit
       // does to the form. The state goes back to idle, so the code no longer counts as on its
       // way.
       force(s.blocs.registration, [](RegisterState& form) {
         form.verificationState = VerificationState::idle;
         form.verifyCodeFailure = {"51003", "The verification code is incorrect."};
       });
     }},
    {"register_password",
     [](Stage& s) {
       showSteps(s, s.blocs.registration, kRegister, 3);
       showMismatch(s);
     }},
    {"reset_email", [](Stage& s) { s.open(kReset.mid(0, 2)); }},
    {"reset_code",
     [](Stage& s) {
       showSteps(s, s.blocs.reset, kReset, 2);
       s.ui.type("code", "47110");
       // Only the failure is set here: the started verification and the count of 87 from showSteps
       // stay as they are, unlike in register_code_wrong.
       force(s.blocs.reset, [](ResetState& form) {
         form.verifyCodeFailure = {"51003", "The verification code is incorrect."};
       });
     }},
    {"reset_code_banned",
     [](Stage& s) {
       // The code screen is opened without the email screen before it, so the address that would
       // have been typed there must be put into the form first.
       force(s.blocs.reset, [](ResetState& form) {
         form.email = "ada@example.org";
         form.resetPasswordBanPeriod = true;
         form.banPeriodCountDown = 523;
       });
       s.open({"/home", "/login/reset/code"});
     }},
    {"reset_password",
     [](Stage& s) {
       showSteps(s, s.blocs.reset, kReset, 3);
       // The first entry is long enough to stand beside one that is both shorter and different,
       // where showMismatch has two of equal length.
       s.ui.type("password", "correct horse");
       s.ui.type("rePassword", "short");
       s.ui.press(Qt::Key_Tab);
     }},
    {"fast", [](Stage& s) { s.open({"/fast"}); }},
    {"vpn_auth", [](Stage& s) { s.open({"/vpn_auth"}); }},
    {"invite", [](Stage& s) { s.open({"/login", "/invite"}); }},
    {"invite_code",
     [](Stage& s) {
       s.open({"/login", "/invite", "/login/invite"});
       s.ui.type("inviteCode", "FRIEND1");
       s.ui.press(Qt::Key_Tab);
     }},
    {"webview_error",
     [](Stage& s) {
       s.navigator.replaceAll("/home");
       // The page's address goes along as an argument of push, for which the list of routes that
       // open takes has no room.
       s.navigator.push("/webview", "file:///x");
       s.ui.settle();
     }},
    {"debug", [](Stage& s) { s.open({"/home", "/debug"}); }},
    {"debug_prints",
     [](Stage& s) {
       force(s.blocs.debug, [](DebugState& debug) {
         // %1 takes the location and %2 the list of nodes. Both are given in one call of arg,
         // which fills them in a single pass, so nothing inside the first text is taken for a
         // place marker.
         const QString record = R"({"username":"dana@example.org","fingerprint":{},"ipCountryCode":"DE",)"
                                R"("connectResultModel":{"startId":"%1#@#1","nodes":[%2]}})";
         // The records lie 60'000 apart. The first two share a location and differ in the second
         // node: once it is another one without a result, once it is de-1 again. The third belongs
         // to another location.
         debug.vPrints = {
             {record.arg("frankfurt", R"({"id":"de-1","success":true},{"id":"de-2"})"), 1'767'000'000'000},
             {record.arg("frankfurt", R"({"id":"de-1","success":true},{"id":"de-1"})"), 1'767'000'060'000},
             {record.arg("tokyo", R"({"id":"jp-7","success":true})"), 1'767'000'120'000},
         };
       });
       s.open({"/home", "/debug"});
       s.ui.click("row_vpnLog");
     }},
    {"debug_vlog",
     [](Stage& s) {
       force(s.blocs.debug, [](DebugState& debug) {
         // One record with a filled fingerprint, a failed node with its error code, a successful
         // node and a group, so that the tree has nested objects and a list to show.
         debug.vPrints = {{R"({"username":"dana@example.org","fingerprint":{"deviceId":"d-42","ver":123},)"
                           R"("ipCountryCode":"DE","connectResultModel":{"startId":"frankfurt#@#1",)"
                           R"("nodes":[{"id":"de-1","success":false,"errorCode":"1002"},)"
                           R"({"id":"de-2","success":true}]},"group":{"id":"frankfurt","name":"Frankfurt"}})",
                           1'767'000'000'000}};
       });
       s.open({"/home", "/debug"});
       s.ui.click("row_vpnLog");
       // The forced list has a single record, so its index is 0. The click after it goes into the
       // tree of that record.
       s.ui.click("print0");
       s.ui.click("tree/json2");
       s.ui.press(Qt::Key_Tab);
     }},
    {"debug_vlogs",
     [](Stage& s) {
       force(s.blocs.debug, [](DebugState& debug) {
         debug.vlogs = {"connect frankfurt: de-1 answered in 38 ms", "connect frankfurt: de-2 timed out"};
       });
       s.open({"/home", "/debug"});
       s.ui.click("row_vpnLog");
       s.ui.click("vlogs");
     }},
    {"debug_logs",
     [](Stage& s) {
       // Three entries that differ only in their module, added as events and so handled by the
       // bloc itself instead of being forced into its state.
       for (const char* module : {"TK_Connect", "TK_Ad", "TK_Account"}) {
         s.blocs.debug.add(DebugLogEvent{{.module = module, .category = "state", .message = "ok"}});
       }
       s.open({"/home", "/debug"});
       s.ui.click("row_logs");
     }},
    {"debug_log",
     [](Stage& s) {
       // Must be there before the list opens, as the last click of this scene goes to the entry
       // with index 0.
       s.blocs.debug.add(DebugLogEvent{{.module = "TK_Account", .category = "login", .message = "ok"}});
       s.open({"/home", "/debug"});
       s.ui.click("row_logs");
       s.ui.click("log0");
     }},
    {"debug_core_log",
     [](Stage& s) {
       s.open({"/home", "/debug"});
       s.ui.click("row_ostrellogs");
     }},
    {"debug_api",
     [](Stage& s) {
       force(s.blocs.debug, [](DebugState& debug) {
         debug.models = {{"http://127.0.0.1:1/api/user", R"({"code":0})"},
                         {"http://127.0.0.1:1/api/groups", R"({"code":0,"data":[]})"}};
       });
       s.open({"/home", "/debug"});
       s.ui.click("row_api");
     }},
    {"debug_ad",
     [](Stage& s) {
       using Ad = api::ToponAdPlacement;
       // Of the two placements only inter-1 is made ready below, so the two queries meet one ad
       // that is ready and one that is not, and the load then asks for the missing one.
       s.blocs.admob.installConfig(
           {.data = QList<Ad>{{"splash-1", Ad::splash, false}, {"inter-1", Ad::interstitial, false}}});
       s.ads.ready = {"inter-1"};
       s.open({"/home", "/debug"});
       s.ui.click("row_ad");
       s.ui.click("queryInterstitial");
       s.ui.click("querySplash");
       s.ui.click("loadSplash");
     }},
    {"debug_app_logs",
     [](Stage& s) {
       // The text searched for below occurs in the first and the third message but not in the
       // second, so the search has something to tell apart.
       force(s.blocs.debug, [](DebugState& debug) {
         debug.appLogs = {{"10:00:01", "info", "engine started"},
                          {"10:00:02", "warn", "slow answer from the account service"},
                          {"10:00:03", "info", "engine connected"}};
       });
       s.open({"/home", "/debug"});
       s.ui.click("row_app");
       s.ui.click("appLogs");
       s.ui.type("search", "engine");
     }},
    {"debug_groups",
     [](Stage& s) {
       force(s.blocs.locations, [](LocationState& state) {
         // The subscript yields a reference into the map, and adds the group should it be missing,
         // so the assignments below change the state itself and not a copy.
         ServerGroupInfo& amsterdam = state.groupInfoMap["amsterdam"];
         amsterdam.name = "Amsterdam";
         amsterdam.lastPingUpdateTime = "2026-12-28T09:30:05.120Z";
         amsterdam.pingValues = {44, 47, 41};
         amsterdam.loadValue = 0.35;
       });
       s.open({"/home", "/debug"});
       s.ui.click("row_app");
       s.ui.click("groupInfo");
     }},
    {"debug_app",
     [](Stage& s) {
       force(s.blocs.app, [](MyAppState& app) {
         // Given as text, since the field holds the JSON unparsed; the nested object and the
         // number show more than one kind of value.
         app.deviceInfoJson =
             R"({"model":"Desktop","os":{"name":"Windows","version":"10.0.22631"},"cores":8})";
       });
       s.open({"/home", "/debug"});
       s.ui.click("row_app");
     }},
    {"debug_function",
     [](Stage& s) {
       s.open({"/home", "/debug"});
       s.ui.click("row_app");
       s.ui.click("functions");
       // Changes the switch from its first position, and Tab then moves the focus on, so both can
       // be seen in one picture.
       s.ui.click("toggle");
       s.ui.press(Qt::Key_Tab);
     }},
    {"failed", [](Stage& s) { s.open({"/failed"}); }},
    {"denied", [](Stage& s) { s.open({"/denied"}); }},
    {"network_denied", [](Stage& s) { s.open({"/denied/network"}); }},
    {"unknown_route", [](Stage& s) { s.open({"/home", "/Home"}); }},
};

INSTANTIATE_TEST_SUITE_P(Screens, Gallery, ::testing::ValuesIn(kScenes), nameOf);

}  // namespace
}  // namespace tarvikvpn::testing
